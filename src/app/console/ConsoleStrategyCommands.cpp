// Steering the world rather than the player: the AI, enemy aggression, the
// factions' strategy, the demo and trade-show modes, faction command,
// factions of objects, relations, goals, resources and activities.
#include <sstream>

#include <OgreStringConverter.h>

#include "ai/ActivityData.h"
#include "ai/ActivitySystem.h"
#include "ai/FlightSystem.h"
#include "app/DemoSystem.h"
#include "app/console/ConsoleCommands.h"
#include "combat/CombatSystem.h"
#include "core/EnumMap.h"
#include "core/OptionSystem.h"
#include "fleets/NewsSystem.h"
#include "input/InputSystem.h"
#include "objects/Person.h"
#include "render/CameraSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionGoalList.h"
#include "strategy/FactionResources.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"

using console::Print;

namespace
{
// Lets a handler read an argument that may not have been typed. An index past the end gives an
// empty string instead of reading beyond the list, so callers can bind the result before checking
// how many words there are.
const std::string& Word(const ConsoleArgs& words, size_t i)
{
    // Static because the function returns a reference. A plain local would be gone by the time the
    // caller read it.
    static const std::string none;
    return i < words.size() ? words[i] : none;
}

// The system stores the opposite of what is typed: "on" clears the disabled flag and "off" sets
// it. A word that is neither changes nothing and gets the question back.
void AI(const ConsoleArgs& words)
{
    const std::string& word = Word(words, 1);
    if (IsOnWord(word))
    {
        ActivitySystem::Get()->SetAIDisabled(false);
        Print("AI is now enabled (normal behavior).");
    }
    else if (IsOffWord(word))
    {
        ActivitySystem::Get()->SetAIDisabled(true);
        Print("AI is now disabled.");
    }
    else
        Print("Do you want AI on or off?");
}

// As with the AI switch, the stored flag is the negative one, so "on" passes false and "off"
// passes true. Swapping the two would invert the command without changing its messages.
void Agro(const ConsoleArgs& words)
{
    const std::string& word = Word(words, 1);
    if (IsOnWord(word))
    {
        CombatSystem::Get()->SetNoAggression(false);
        Print("Enemies will now be aggressive to you (normal behavior).");
    }
    else if (IsOffWord(word))
    {
        CombatSystem::Get()->SetNoAggression(true);
        Print("Enemies will no longer be aggressive to you.");
    }
    else
        Print("Do you want agro on or off?");
}

// Unlike the AI and agro switches, this one passes the state on as typed, with true for on. The
// extra word "debug" touches only the overlay and leaves the strategy itself enabled or disabled
// as it was.
void Strategy(const ConsoleArgs& words)
{
    const std::string& word = Word(words, 1);
    if (IsOnWord(word))
    {
        StrategySystem::Get()->SetStrategyEnabled(true);
        Print("Faction strategy is now enabled.");
    }
    else if (IsOffWord(word))
    {
        StrategySystem::Get()->SetStrategyEnabled(false);
        Print("Faction strategy is now disabled.");
    }
    else if (word == "debug")
    {
        // This flips the present state, so the message cannot say whether the overlay is now
        // shown. Typing the command a second time puts it back.
        StrategySystem::Get()->ToggleDebugOverlay();
        Print("Toggling strategy debug overlay.");
    }
    else
        Print("Do you want faction strategy on or off?");
}

// The second word picks the setting to change, and the command's own name is word 0, so a count of
// 2 means one argument. Log and auto are plain switches, while faction stores which faction the
// console commands.
void Command(const ConsoleArgs& words)
{
    if (words.size() < 2)
    {
        Print("Bad format.\ncommand log <on|off>\ncommand auto [on|off] <-- allows you to enter faction commands for "
              "all factions");
        return;
    }
    const std::string& word = words[1];
    if (word == "log")
    {
        // Leaving out the third word switches logging on. With a third word, only the exact text
        // "on" does: "command log" and "command log on" both give true, while "command log yes"
        // gives false.
        const bool on = words.size() == 2 || words[2] == "on";
        CommandSystem::Get()->SetCommandLogging(on);
        Print(on ? "Command logging on." : "Command logging off.");
    }
    else if (word == "auto" || word == "all")
    {
        // Follows the same rule as logging: no third word means on, and a third word other than
        // "on" means off. The result goes straight into an option field, so the code that reads
        // that field decides when it takes effect.
        const bool on = words.size() == 2 || words[2] == "on";
        OptionSystem::Get()->m_autoFactionCommander = on;
        Print(on ? "You are now commander of everything." : "Auto-faction-commander OFF.");
    }
    else if (word == "faction")
    {
        if (words.size() < 3)
        {
            Print("Which faction do you want to comnmand?");
            return;
        }
        // Zero is the lookup's answer for a name it does not know. The handlers here rely on that,
        // so 0 must never become the number of a real faction.
        const int faction = console::FactionByName(words[2]);
        ConsoleSystem::Get()->SetCommandedFaction(faction);
        // An unknown name leaves no faction commanded, and says so first.
        if (faction == 0)
            Print("Unrecognized faction.  Ressetting to None.");
        Print("You are now commanding faction: " + words[2]);
    }
    else
        Print("Bad format.\ncommand log <on|off>\ncommand speed <speed>");
}

// Resolves two things before acting: the activity from the typed word, then the person who is to
// perform it. Each failure returns before StartActivity, so a bad word or target leaves
// everybody's present activity alone.
void Activity(const ConsoleArgs& words)
{
    if (words.size() < 2)
    {
        Print("Which activity do you wish to begin?");
        return;
    }
    // Zero marks "not found", which is why the search starts at 1. The activity numbered 0 can
    // therefore not be started from here.
    int activity = 0;
    for (int a = 1; a < EnumMap::Count(EnumMap::ActivityType); ++a)
        if (MatchesWord(EnumMap::GetEnumName(EnumMap::ActivityType, a), words[1]))
        {
            // The first match in enum order wins, so if a word matched several names, the lowest
            // numbered activity would be taken.
            activity = a;
            break;
        }
    if (activity == 0)
    {
        Print("Unrecognized activity");
        return;
    }
    // While something is controlled the target must be selected explicitly. With nothing
    // controlled, the object the camera is on is used instead. Having control but no selection
    // gives 0 and ends in the message below.
    const MID mid = console::Controlled() ? console::SelectedMID() : console::CameraTargetMID();
    if (mid == 0)
    {
        Print("You must have a selected target.");
        return;
    }
    // The lookup covers the current scene only. Without a scene the target stays null and takes
    // the same failure path as an unknown MID.
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    Mobile* target = scene ? scene->GetMobile(mid) : nullptr;
    if (!target)
    {
        GAME_ASSERT_FAIL();
        Print("Can't retrieve target.");
        return;
    }
    Person* person = nullptr;
    if (target->IsMobileType(MobileType_Person))
        person = static_cast<Person*>(target);
    else if (target->IsMobileType(MobileType_Ship))
    {
        // Activities belong to persons, so a ship stands for its pilot. A ship for which no pilot
        // is found cannot be used, and the command stops there.
        person = FlightSystem::Get()->GetPilotOfShip(static_cast<Ship*>(target), false);
        if (!person)
        {
            GAME_ASSERT_FAIL();
            Print("Can't retrieve target person.");
            return;
        }
    }
    else
    {
        Print("Invalid selection - must be a Person or a Ship.");
        return;
    }
    // A person without activity data is passed over silently. The check has to come before the
    // message, which would otherwise announce an activity that never starts.
    ActivityData* data = person->GetActivityData();
    if (!data)
        return;
    Print(std::string("Performing activity ") + EnumMap::GetEnumName(EnumMap::ActivityType, activity) + " on " +
          person->GetName());
    data->StartActivity(activity);
}

// Asks the demo system for its present state first, so SetDemoMode is called only for a real
// change. Starting a running demo, or stopping one that is not running, ends in an error message.
void Demo(const ConsoleArgs& words)
{
    DemoSystem* demo = DemoSystem::Get();
    const std::string& word = Word(words, 1);
    if (words.size() >= 2 && (MatchesWord("on", word) || MatchesWord("start", word)))
    {
        if (demo->IsActive())
        {
            Print("Error:  Demo mode is already on.");
            return;
        }
        Print("Demo mode on.");
        // Switching on lets the AI act and loads the first demonstration.
        demo->SetDemoMode(true);
    }
    else if (words.size() >= 2 && (MatchesWord("off", word) || MatchesWord("stop", word)))
    {
        if (!demo->IsActive())
        {
            Print("Error:  Demo mode is already off.");
            return;
        }
        Print("Demo mode off.");
        // Ending the demo hands control to what the camera watches.
        demo->SetDemoMode(false);
    }
    else
        Print("Do you want demo mode on or off?");
}

// Sets one option field and calls no other system. It does not look at the old value, so repeating
// the same word is harmless and prints the same message again.
void Gdc(const ConsoleArgs& words)
{
    const std::string& word = Word(words, 1);
    if (words.size() >= 2 && (MatchesWord("on", word) || MatchesWord("true", word)))
    {
        OptionSystem::Get()->m_gdcMode = true;
        Print("GDC mode on.");
    }
    else if (words.size() >= 2 && (MatchesWord("off", word) || MatchesWord("false", word)))
    {
        OptionSystem::Get()->m_gdcMode = false;
        Print("GDC mode off.");
    }
    else
        Print("Do you want GDC mode on or off?");
}

// The four great factions in the order the listings use.
constexpr int kListedFactions[] = {Faction_ZozarOvizo, Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid};
// A battle between the player's faction and another this recent (game
// seconds) is named in the faction list.
constexpr float kRecentAttackAge = 20.0f;

// Serves three purposes by its second word: listing the leaders, unlocking communications, or
// giving a faction to an object. The two fixed words are tested first, so a faction name that
// matched one of them could not be reached here.
void FactionCommand(const ConsoleArgs& words)
{
    if (words.size() < 2)
    {
        Print("Which faction do you wish to switch to?");
        return;
    }
    const std::string& word = words[1];
    FactionSystem* factions = FactionSystem::Get();
    if (MatchesWord("leaders", word))
    {
        // The lines are gathered into one string and printed with a single call, in the order of
        // kListedFactions.
        std::string text;
        for (int faction : kListedFactions)
            text += std::string(EnumMap::GetEnumName(EnumMap::Faction, faction)) +
                    " Leader MID:" + std::to_string(factions->GetFactionLeader(faction)) + "\n";
        Print(text);
        return;
    }
    if (MatchesWord("communications", word))
    {
        CommandSystem::Get()->GrantComAccess();
        Print("Com access unlocked");
        return;
    }
    // The faction is settled before an object is looked up, so a mistyped name never gets as far
    // as changing one.
    const int faction = console::FactionByName(word);
    if (faction == 0)
    {
        Print("Unrecognized faction: " + word);
        return;
    }
    Mobile* mobile = nullptr;
    // A selection takes precedence over the controlled object. If the selected MID is not in the
    // current scene the command stops rather than falling back, since that would change the
    // faction of an object the user did not pick.
    if (const MID selected = console::SelectedMID())
    {
        const Scene* scene = SceneSystem::Get()->GetCurrentScene();
        mobile = scene ? scene->GetMobile(selected) : nullptr;
        if (!mobile)
        {
            GAME_ASSERT_FAIL();
            return;
        }
    }
    else
        mobile = console::Controlled();
    // With nothing selected and nothing controlled there is no object to change, and the command
    // ends without a message.
    if (!mobile)
        return;
    Print("Changing Faction on: " + mobile->GetName() +
          "\nNew faction: " + EnumMap::GetEnumName(EnumMap::Faction, faction));
    mobile->SetFaction(faction);
}

// Shared by the branches of factionrelation: it is printed when no option is given, when an option
// has too few words, and when the option is not recognized.
const char* const kRelationHelp =
    "Options\nfactionrelation list\nfactionrelation friendly <Faction1> <Faction2>\nfactionrelation hostile "
    "<Faction1> <Faction2>\nfactionrelation fear <value>\nfactionrelation hostility <value>\nfactionrelation betrayed "
    "<faction> <true|false>";

// Only "list" reads; the other options write. Each branch checks its own word count before
// indexing, because the check at the top guarantees no more than the option word itself.
void FactionRelationCommand(const ConsoleArgs& words)
{
    if (words.size() < 2)
    {
        Print(kRelationHelp);
        return;
    }
    FactionSystem* factions = FactionSystem::Get();
    const std::string& word = words[1];
    if (MatchesWord("list", word))
    {
        // The player's faction heads the report with its colonies and stations alone. The loop
        // then leaves it out, because the remaining lines describe how another faction stands
        // towards the player.
        const int player = factions->GetPlayerFaction();
        ColonySystem* colonies = ColonySystem::Get();
        UniverseSystem* universe = UniverseSystem::Get();
        std::ostringstream text;
        text << "Player Faction:\n - colonies = " << colonies->CountFactionColonies(player)
             << "\n - stations = " << universe->CountStationsOfFaction(player) << "\n";
        for (int faction : kListedFactions)
        {
            if (faction == player)
                continue;
            text << EnumMap::GetEnumName(EnumMap::Faction, faction) << ": "
                 << EnumMap::GetEnumName(EnumMap::FactionRelation, factions->GetRelation(player, faction)) << "\n"
                 << " - colonies = " << colonies->CountFactionColonies(faction) << "\n"
                 << " - stations = " << universe->CountStationsOfFaction(faction) << "\n"
                 << " - hostility = " << factions->GetHostility(player, faction) << "\n"
                 << " - fear=" << factions->GetFear(player, faction) << "\n";
            // Declared inside the loop so that every faction starts with an empty string. It is
            // handed to the battle search to be filled, and is printed only when the search
            // reports a battle.
            std::string site;
            if (NewsSystem::Get()->FindRecentBattle(player, faction, kRecentAttackAge, site))
                text << " - recent attack = " << site << "\n";
            if (factions->IsPlayerBetrayedFaction(faction))
                text << " - BETRAYED\n";
        }
        Print(text.str());
    }
    else if (MatchesWord("friendly", word) || MatchesWord("hostile", word))
    {
        // Both names are required: "factionrelation friendly A B" makes four words, with the
        // factions in words 2 and 3.
        if (words.size() < 4)
        {
            Print(kRelationHelp);
            return;
        }
        const int a = console::FactionByName(words[2]);
        const int b = console::FactionByName(words[3]);
        // Both names must be known before anything is set, so one bad name leaves the relation as
        // it was.
        if (a == 0 || b == 0)
        {
            Print("invalid faction.");
            return;
        }
        // The two words take different routes. Friendly sets a relation directly, while hostile
        // removes the alliance between the two and needs two different factions.
        if (MatchesWord("friendly", word))
            factions->SetRelation(Relation_Friendly, a, b);
        else if (a != b)
            factions->RemoveAlliance(a, b);
        else
            GAME_ASSERT_FAIL();
        Print("Faction relation set.");
    }
    else if (MatchesWord("fear", word) || MatchesWord("hostility", word))
    {
        if (words.size() < 3)
        {
            Print(kRelationHelp);
            return;
        }
        // Fear and hostility are written to option fields as overrides. They take a single value
        // and no faction names, so they do not belong to one pair of factions.
        OptionSystem* options = OptionSystem::Get();
        if (MatchesWord("fear", word))
        {
            options->m_fearOverride = ConsoleInt(words[2]);
            Print("Faction fear set.");
        }
        else
        {
            options->m_hostilityOverride = ConsoleInt(words[2]);
            Print("Faction hostility set.");
        }
    }
    else if (MatchesWord("betrayed", word))
    {
        if (words.size() < 4)
        {
            Print(kRelationHelp);
            return;
        }
        // The mark concerns the player and one named faction, so a single name is looked up. An
        // unknown name stops the command before the flag is touched.
        const int faction = console::FactionByName(words[2]);
        if (faction == 0)
        {
            Print("invalid faction.");
            return;
        }
        // Ogre's parser returns false for text it does not recognize as a boolean. A mistyped last
        // word therefore clears the mark instead of being refused.
        factions->SetPlayerBetrayedFaction(faction, Ogre::StringConverter::parseBool(words[3]));
        Print("Faction betrayed set.");
    }
    else
        Print(kRelationHelp);
}

// Prints the goal lists and changes nothing. With no argument or with "all" it goes through the
// four factions listed below, otherwise through the one that is named.
void GoalCommand(const ConsoleArgs& words)
{
    StrategySystem* strategy = StrategySystem::Get();
    // Both forms of the command share this helper. A faction without a goal list yields an empty
    // string, so the caller can print the result without testing for null.
    const auto goals = [&](int faction) {
        const FactionGoalList* list = strategy->GetFactionGoalList(faction);
        return list ? list->GetDebugText(true, 9999) : std::string();
    };
    // The parentheses matter: they select the constructor that repeats a character, giving a line
    // of 44 hyphens. Braces would build a two-character string instead.
    const std::string hyphens(44, '-');
    if (words.size() < 2 || MatchesWord("all", words[1]))
    {
        for (int faction : {Faction_DadeRuvizuz, Faction_ZozarOvizo, Faction_Ostravine, Faction_Zid})
        {
            Print(hyphens + "\n");
            Print(std::string(EnumMap::GetEnumName(EnumMap::Faction, faction)) + ":\n");
            Print(goals(faction));
        }
        Print(hyphens + "\n");
        return;
    }
    const int faction = console::FactionByName(words[1]);
    if (faction == 0)
    {
        Print("Unrecognized faction.");
        return;
    }
    Print(goals(faction));
}

// The number of words decides the meaning: one word lists, two words give an amount for the
// controlled object's faction, and three name the faction and the amount. "lots" and "all" are
// special words that add to all the factions' records.
void Resource(const ConsoleArgs& words)
{
    static const char* const kFormat = "Expected format:\nresource list\nresource <faction> [amount]";
    FactionSystem* factions = FactionSystem::Get();
    // The word count is tested before words[1] is read, so the bare command lists as well. Past
    // this point there are at least two words, which the tests that follow depend on.
    if (words.size() == 1 || (words.size() == 2 && words[1] == "list"))
    {
        std::string text = "Faction Resource List:\n";
        for (const FactionResources& record : factions->GetAllFactionResources())
            text += std::string(EnumMap::GetEnumName(EnumMap::Faction, record.GetFaction())) +
                    ": resources=" + std::to_string(record.GetResources()) + "\n";
        Print(text);
        return;
    }
    // Has to come before the two-word form, which would otherwise take "lots" for an amount.
    if (words[1] == "lots" || words[1] == "all")
    {
        // The amount is optional here: "resource lots" adds 100000 to each record and "resource
        // lots 500" adds 500.
        const int amount = words.size() > 2 ? ConsoleInt(words[2]) : 100000;
        for (FactionResources& record : factions->GetAllFactionResources())
            record.AddResources(amount);
        Print("Lots of resources added.");
        return;
    }
    // The bare command has already returned, so what this turns away is four words or more.
    if (words.size() != 2 && words.size() != 3)
    {
        Print(kFormat);
        return;
    }
    int faction = 0;
    int amount = 0;
    // A single argument is the amount, not a faction: "resource 500" adds 500 to the faction of
    // the controlled object. With nothing controlled there is no faction to credit, and the
    // command stops.
    if (words.size() == 2)
    {
        const Mobile* controlled = console::Controlled();
        if (!controlled)
        {
            Print("Cannot lookup controlled mobile.");
            return;
        }
        faction = controlled->GetFaction();
        amount = ConsoleInt(words[1]);
    }
    else
    {
        faction = console::FactionByName(words[1]);
        amount = ConsoleInt(words[2]);
    }
    // Zero is never passed to the record lookup. An unknown name, a controlled object without a
    // faction and a faction without a record all end as null and share one message.
    FactionResources* record = faction != 0 ? factions->GetFactionResources(faction) : nullptr;
    if (!record)
    {
        Print("Unrecognized faction.");
        Print(kFormat);
        return;
    }
    // A negative amount is refused, so this form of the command cannot be used to take resources
    // away. Zero is let through.
    if (amount < 0)
    {
        Print(std::string("Invalid resource amouunt.\n") + kFormat);
        return;
    }
    Print("Incrementing resources.");
    record->AddResources(amount);
}
}

// The handlers have internal linkage, so this function is how the console gets hold of them. A new
// command needs a line here as well as its handler. Both gdc and gdcmode lead to the same one.
void RegisterStrategyCommands(ConsoleSystem& console)
{
    console.RegisterCommand("ai", AI);
    console.RegisterCommand("agro", Agro);
    console.RegisterCommand("strategy", Strategy);
    console.RegisterCommand("command", Command);
    console.RegisterCommand("activity", Activity);
    console.RegisterCommand("demo", Demo);
    console.RegisterCommand("gdc", Gdc);
    console.RegisterCommand("gdcmode", Gdc);
    console.RegisterCommand("faction", FactionCommand);
    console.RegisterCommand("factionrelation", FactionRelationCommand);
    console.RegisterCommand("goal", GoalCommand);
    console.RegisterCommand("resource", Resource);
}
