// The console's commands as the developer types them (key presses through
// the input system, under Xvfb): the player's scout with its pilot in
// Velmora. Each family's commands with their effect and printed line, then
// every command name with badly shaped lines, which answer with a message
// and never crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/ActivitySystem.h"
#include "ai/KnowledgeData.h"
#include "app/GameDiagnosticsWorld.h"
#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "console/ConsoleSystem.h"
#include "console/DiagnosticsSystem.h"
#include "core/EnumMap.h"
#include "core/OptionSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "fleets/ShipConfig.h"
#include "fleets/NewsSystem.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionProgress.h"
#include "missions/MissionSystem.h"
#include "objects/Hull.h"
#include "physics/PhysicsSystem.h"
#include "story/ConversationData.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "core/UIScreenType.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "objects/ActionDirectory.h"
#include "objects/AnimationSystem.h"
#include "objects/Building.h"
#include "objects/BuildingDefenseBeam.h"
#include "objects/BuildingFactory.h"
#include "objects/Engine.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/MountPoint.h"
#include "objects/MountedGunArray.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/Turret.h"
#include "objects/TurretFactory.h"
#include "travel/DockSpot.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"
#include "render/CameraSystem.h"
#include "render/ShipCam.h"
#include "render/WatchCam.h"
#include "core/TimeSystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionResources.h"
#include "strategy/FactionSystem.h"
#include "support/FlightWindow.h"
#include "support/ObjectWorld.h"
#include "support/PilotWorld.h"
#include "support/SceneSupport.h"
#include "support/TestSupport.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"
#include "app/console/ConsoleCommands.h"
#include "core/TextDirectory.h"
#include "objects/ObjectNames.h"
#include "platform/xml/XmlDocument.h"
#include "screens/UITextMessage.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreResourceGroupManager.h>
#include <OgreRibbonTrail.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreCamera.h>
#include <OgreCompositorChain.h>
#include <OgreCompositorInstance.h>
#include <OgreCompositorManager.h>
#include <OgreViewport.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

#include <CEGUI/CEGUI.h>

namespace
{
// Types lines into the developer console and compares what it prints with the state left in the
// game's systems. The fixture switches test commands on, loads actions, items and people, seats a
// pilot in the player's ship and opens the console, so a test can type at once. Run submits one
// line and returns the output it added, and First takes the leading line of that. The commands act
// on shared singletons, which is why many tests end by putting back options, the selection, fleets
// or scenes. Tables of lines run in order on one console, and a row may rely on the state the row
// before it left.
class ConsoleCommands : public ::testing::Test
{
protected:
    ConsoleCommands()
    {
        // Has to be set before the Console key is pressed below: without this option the key does
        // not open the console, and every typed line would go elsewhere.
        OptionSystem::Get()->m_enableTestCommands = true;
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("action.xml"), "action_maps"));
        ItemFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("item.xml"), "items"));
        PersonFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("person.xml"), "people"));
        m_pilot = pilottest::PilotWorld::Seat(m_world.PlayersShip(), "zid pilot");
        ConsoleSystem::Get()->Init();
        // The Console key opens it.
        Press(OIS::KC_GRAVE);
    }
    ~ConsoleCommands() override
    {
        OptionSystem::Get()->m_enableTestCommands = false;
        // Commands such as "timer on", "axes on" and "diagnose MID" switch diagnostics on as a
        // side effect, so the option is cleared here even for tests that never name it.
        OptionSystem::Get()->m_enableDiagnostics = false;
        // The pilot goes with the ship he sits in.
    }

    // Hands a key-down event straight to the input system's handler, and no release follows. The
    // text is the character the key types; 0 stands for a key that types none, such as Escape or
    // Return.
    static void Press(OIS::KeyCode key, unsigned int text = 0)
    {
        InputSystem::Get()->keyPressed(OIS::KeyEvent(InputSystem::Get()->GetKeyboard(), key, text));
    }
    // Types the line into the console and submits it; the console's new lines.
    static std::vector<std::string> Run(const std::string& line)
    {
        // Held by reference, so that the size read after the Return key is the live one and not
        // that of an old copy.
        const std::vector<std::string>& output = ConsoleSystem::Get()->GetOutput();
        const size_t before = output.size();
        // Each character is sent under the same key code, because the console takes the letter
        // from the event's text. The cast goes through unsigned char so that a byte above 127 does
        // not turn into a huge number.
        for (char c : line)
            Press(OIS::KC_A, static_cast<unsigned char>(c));
        Press(OIS::KC_RETURN);
        // "clear" empties the output: then all of it is new.
        const size_t from = output.size() >= before ? before : 0;
        // With 40 lines before and 43 after, from is 40 and the last three lines are returned.
        // When the output has shrunk from 40 lines to none, from is 0 and the result is empty
        // instead of starting past the end.
        return std::vector<std::string>(output.begin() + static_cast<long>(from), output.end());
    }
    // Gives an empty string for no output, so a silent command can be compared with "". A command
    // whose first line is blank gives the same result; a test that has to tell the two apart looks
    // at the vector from Run.
    static std::string First(const std::vector<std::string>& lines) { return lines.empty() ? "" : lines.front(); }

    FlightWindow m_world;
    Person* m_pilot = nullptr;
};
}

// Uses Press directly instead of Run, because Run ends each line with Return and the test needs to
// see the input line while it is still being typed.
TEST_F(ConsoleCommands, TheConsoleKeyOpensItAndItKeepsEveryOtherKey)
{
    ConsoleSystem* console = ConsoleSystem::Get();
    ASSERT_TRUE(console->IsVisible());
    Press(OIS::KC_ESCAPE);
    EXPECT_TRUE(console->IsVisible()) << "Escape stays in the console";
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_MainMenu));
    // The key code is that of A while the text is q; the input line below has to hold the text.
    // Run relies on the same behaviour.
    Press(OIS::KC_A, 'q');
    EXPECT_EQ(console->GetInputLine(), "q");
    Press(OIS::KC_GRAVE, '`');
    EXPECT_FALSE(console->IsVisible()) << "the Console key closes it";
    // The console is closed at this point, so the next press would open it if the option were read
    // only when the console was set up. The option has to be looked up at the press.
    OptionSystem::Get()->m_enableTestCommands = false;
    Press(OIS::KC_GRAVE, '`');
    EXPECT_FALSE(console->IsVisible()) << "never without the developer setting";
}

// Each cheat is checked on the object it changes and not only by its printed line, since a reply
// such as "Credit added." says nothing about the amount. Refused values are followed by a look at
// the old value, which must still stand.
TEST_F(ConsoleCommands, CheatsChangeThePlayerAndHisShip)
{
    PossessionData* possessions = m_pilot->GetPossessionData();
    // The starting balance is read, not assumed. From a balance of c the two commands lead to c +
    // 500 and then c - 200, which may lie below zero.
    const int credits = possessions->GetCredits();
    EXPECT_EQ(First(Run("addcred 500")), "Credit added.");
    EXPECT_EQ(possessions->GetCredits(), credits + 500);
    EXPECT_EQ(First(Run("addcred -700")), "Credit added.");
    EXPECT_EQ(possessions->GetCredits(), credits - 200) << "no lower bound";
    EXPECT_EQ(First(Run("addcred")), "Bad format.");

    Ship* ship = m_world.PlayersShip();
    // Read before the boost, because the boost is a share added on top: with a speed of 80, "fly
    // 1" gives 80 + 80 = 160, twice the old speed.
    const float speed = ship->GetEngine()->GetMaxSpeed();
    EXPECT_EQ(First(Run("fly 1")), "Speed boost set to 1");
    EXPECT_FLOAT_EQ(ship->GetEngine()->GetMaxSpeed(), 2.0f * speed);
    EXPECT_EQ(First(Run("health 250")), "Health set to 250");
    EXPECT_FLOAT_EQ(ship->GetHealthData()->m_maxHealth, 250.0f);
    EXPECT_EQ(First(Run("health 0")), "Bad format.") << "a maximum of nothing is refused";
    EXPECT_FLOAT_EQ(ship->GetHealthData()->m_maxHealth, 250.0f);
    EXPECT_EQ(First(Run("firerate 0")), "Bad format.");
    EXPECT_EQ(First(Run("item \"No Such Thing\"")), "That item does not exist.");
    // Items come until the inventory is full; then only the console says so.
    std::string given;
    // The 30 only bounds the loop. It ends as soon as the console reports a full inventory; if
    // that never happens, the check after the loop fails instead of the test running forever.
    for (int i = 0; i < 30 && given != "Failed to add the item to inventory."; ++i)
        given = First(Run("item \"pulse rifle\""));
    EXPECT_EQ(given, "Failed to add the item to inventory.");
    EXPECT_FALSE(UISystem::Get()->GetScreen<UITextMessage>()->IsActive()) << "no notice on the HUD";

    // A controlled ship is upgraded to its faction's ship of that level.
    const Faction* faction = FactionSystem::Get()->GetFaction(ship->GetFaction(), false);
    ASSERT_NE(faction, nullptr);
    // The list has one ship for each tech-level from 1 to 5, which makes 6 the first level past
    // the end in the refusals below. It also guards the index used next.
    ASSERT_EQ(faction->GetNpcShipUpgrades().size(), 5u);
    // Levels count from one and the list from zero, so level 3 is the entry at index 2.
    const ShipConfig& third = faction->GetNpcShipUpgrades()[2];
    EXPECT_EQ(Run("buff 3"), std::vector<std::string>{"Components installed."});
    EXPECT_EQ(ship->GetUpgradeLevel(), 3);
    // The engine is asked for anew because "buff" installs components, the engine among them. A
    // pointer taken before the command must not be used after it.
    ASSERT_NE(ship->GetEngine(), nullptr);
    EXPECT_EQ(ship->GetEngine()->GetName(), third.GetComponentTemplate(ShipComponent_Engine));
    // One level past the top, one below the bottom and a word that is no number. All three must
    // print the reason and the usage, and leave the ship at level 3.
    for (const char* line : {"buff 6", "buff 0", "buff x"})
    {
        EXPECT_EQ(Run(line), (std::vector<std::string>{"Bad tech-level.", "buff <tech-level>"})) << line;
        EXPECT_EQ(ship->GetUpgradeLevel(), 3) << line;
    }
    m_world.AcceptAsserts();
}

// The amounts sit at the top of the int range, where a plain addition would overflow. The rule
// under test is that a sum stops at its limit, while a radius outside its range is refused as a
// whole.
TEST_F(ConsoleCommands, TypedAmountsStopAtTheirLimitsAndTypedCountsAtTheCapsTheirHelpStates)
{
    PossessionData* possessions = m_pilot->GetPossessionData();
    // 2147483647 is the largest int. This first grant lifts the balance to the top or near it, so
    // that the second one must be cut off at the limit instead of wrapping round to a negative
    // balance.
    Run("addcred 2147483647");
    EXPECT_EQ(First(Run("addcred 2147483647")), "Credit added.");
    EXPECT_EQ(possessions->GetCredits(), 2147483647);
    EXPECT_EQ(First(Run("addcred 1")), "Credit added.");
    EXPECT_EQ(possessions->GetCredits(), 2147483647);

    // Counted before the two resource commands, so that the comparison after them covers just
    // those. Stopping at the maximum has to happen without an assertion being logged.
    const int asserts = m_world.Asserts();
    // Given twice on purpose: the second grant starts from stocks the first has already raised,
    // where an unchecked sum would overflow.
    Run("resource lots 2147483647");
    EXPECT_EQ(First(Run("resource lots 2147483647")), "Lots of resources added.");
    for (const FactionResources& record : FactionSystem::Get()->GetAllFactionResources())
        EXPECT_EQ(record.GetResources(), FactionResources::kMaxResources) << record.GetFaction();
    EXPECT_EQ(m_world.Asserts(), asserts);

    // A radius past the cap is refused with the help that states it.
    Ogre::SceneManager* manager = m_world.Scene().GetSceneManager();
    // A huge value that still fits a float, one above the cap, a negative number, a word, and one
    // argument too many. The missing entity shows that each line is refused before the first
    // asteroid is made.
    for (const char* line : {"asteroids 3e38", "asteroids 1000001", "asteroids -5", "asteroids abc", "asteroids 1 2"})
    {
        const std::vector<std::string> printed = Run(line);
        ASSERT_EQ(printed.size(), 2u) << line;
        EXPECT_EQ(printed[0], "Bad format.") << line;
        EXPECT_EQ(printed[1], "asteroids [radius]  (radius 1 to 1000000, 10000 when left out)") << line;
        EXPECT_FALSE(manager->hasEntity("Created asteroid 0")) << line;
    }
    // The cap itself is allowed. The first asteroid carries number 0, so the refused lines above
    // have used up no numbers.
    Run("asteroids 1000000");
    EXPECT_TRUE(manager->hasEntity("Created asteroid 0"));
}

// The commands differ in how they read their words: "ai On" is refused for its capital letter
// while "gdc ON" is accepted. A faction name with a space has to be quoted, and "Zozar" alone does
// not stand for "Zozar Ovizo".
TEST_F(ConsoleCommands, WorldCommandsSwitchTheSystemsTheyName)
{
    // Each line, what it prints, how many lines, and the state it leaves.
    const struct
    {
        std::string line;
        std::string printed;
        size_t lines;
        // Called after the line has run. It captures nothing and asks the singletons, so it sees
        // the state at that moment and not the state when the table was built.
        std::function<bool()> effect;
    } cases[] = {
        {"ai off", "AI is now disabled.", 1, [] { return ActivitySystem::Get()->IsAIDisabled(); }},
        {"ai On", "Do you want AI on or off?", 1, [] { return ActivitySystem::Get()->IsAIDisabled(); }},
        {"agro off", "Enemies will no longer be aggressive to you.", 1,
         [] { return CombatSystem::Get()->IsNoAggression(); }},
        {"command faction Pirate", "You are now commanding faction: Pirate", 1,
         [] { return ConsoleSystem::Get()->GetCommandedFaction() == Faction_Pirate; }},
        {"command faction Nobody", "Unrecognized faction.  Ressetting to None.", 2,
         [] { return ConsoleSystem::Get()->GetCommandedFaction() == 0; }},
        {"factionrelation friendly Zid \"Zozar Ovizo\"", "Faction relation set.", 1,
         [] { return FactionSystem::Get()->GetRelation(Faction_Zid, Faction_ZozarOvizo) == Relation_Friendly; }},
        {"factionrelation friendly Zid Zozar", "invalid faction.", 1, [] { return true; }},
        {"factionrelation hostile Zid Zid", "Faction relation set.", 1, [] { return true; }},
        {"gdc ON", "GDC mode on.", 1, [] { return OptionSystem::Get()->m_gdcMode; }},
    };
    // The order of the rows matters. "ai On" is refused, and its effect shows that AI is still off
    // from the row before; "command faction Nobody" has to replace the Pirate set just above it.
    for (const auto& c : cases)
    {
        const std::vector<std::string> lines = Run(c.line);
        EXPECT_EQ(First(lines), c.printed) << c.line;
        EXPECT_EQ(lines.size(), c.lines) << c.line;
        EXPECT_TRUE(c.effect()) << c.line;
    }
    // These switches live in shared systems and would otherwise stay as the table left them: AI
    // off, aggression off and GDC mode on.
    Run("ai on");
    Run("agro on");
    Run("gdc off");
    m_world.AcceptAsserts();
}

// The recent battle is read back through the printed list, with the game clock set by hand, so the
// age of the battle is exact and does not depend on how long the test takes.
TEST_F(ConsoleCommands, TheFactionListNamesWhereTheLastRecentBattleWithEachFactionWasFought)
{
    const int player = FactionSystem::Get()->GetPlayerFaction();
    // Picks a faction that is certainly not the player's own, whichever faction the world gave the
    // player, so that the battle is always between two sides.
    const int other = player == Faction_Zid ? Faction_Ostravine : Faction_Zid;
    const std::string otherName = EnumMap::GetEnumName(EnumMap::Faction, other);
    // The player's faction beat the other faction at one of its stations.
    TimeSystem::Get()->SetGameTime(500.0f);
    NewsSystem::Get()->AddSpaceBattleNews("Ashkar", player, "Our Station", {}, other, "Their Station", {7, 7}, 0, other,
                                          "");
    // The lines the list prints about the other faction.
    auto about = [&] {
        const std::vector<std::string> lines = Run("factionrelation list");
        std::string text;
        bool inside = false;
        for (const std::string& line : lines)
        {
            // A line that does not begin with a space is a heading and opens a faction's block;
            // indented lines belong to the last heading. The flag turns on at the other faction's
            // heading and off at the next one, so just that block is collected. The colon in the
            // comparison keeps a longer name with the same beginning from matching.
            if (!line.empty() && line[0] != ' ')
                inside = line.rfind(otherName + ": ", 0) == 0;
            if (inside)
                text += line + "\n";
        }
        return text;
    };
    // The battle was recorded at 500. At 515 it is 15 seconds old and still counts as recent; at
    // 521 it is 21 seconds old, just past the 20 second limit.
    TimeSystem::Get()->SetGameTime(515.0f);
    std::string text = about();
    // The fear line is looked for at both times. It proves that the block was found at all,
    // without which the absence of the attack line in the second look would prove nothing.
    EXPECT_NE(text.find(" - fear="), std::string::npos) << text;
    EXPECT_NE(text.find(" - recent attack = Their Station\n"), std::string::npos) << text;
    TimeSystem::Get()->SetGameTime(521.0f);
    text = about();
    EXPECT_NE(text.find(" - fear="), std::string::npos) << text;
    EXPECT_EQ(text.find("recent attack"), std::string::npos) << "older than 20 s: " << text;
    // The news sits in a shared system, so the made-up battle is cleared before other tests count
    // or read the news.
    NewsSystem::Get()->ClearNews();
    m_world.AcceptAsserts();
}

// Covers the ways of naming an object to the debug commands: by MID, by part of a name, by scene,
// or by no word at all, which lists the current scene.
TEST_F(ConsoleCommands, DebugCommandsDiagnoseAndListObjects)
{
    Ship* ship = m_world.PlayersShip();
    const std::string mid = std::to_string(ship->GetMID());
    EXPECT_EQ(First(Run("diagnose mid")), "Missing argument.");
    EXPECT_EQ(First(Run("diagnose MID " + mid)), "Diagnosing " + ship->GetName() + "(MID:" + mid + ")");
    EXPECT_EQ(DiagnosticsSystem::Get()->GetDiagnosedMID(), ship->GetMID());
    // Nobody asked for the option by name here: diagnosing an object also switches the diagnostics
    // on. The next line switches them off again.
    EXPECT_TRUE(OptionSystem::Get()->m_enableDiagnostics);
    EXPECT_EQ(First(Run("diagnostics off")), "diagnostics off.");

    // Takes three letters starting at the second one, so a pattern that only matched the beginning
    // of a name would find nothing. The player's ship has to be the first match listed.
    std::vector<std::string> lines = Run("MID " + ship->GetName().substr(1, 3));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Mobiles matching this name pattern:");
    EXPECT_EQ(lines[1], mid + ":  " + ship->GetName());
    lines = Run("MID scene Nowhere");
    EXPECT_EQ(lines, std::vector<std::string>{"Unrecognized scene name."});
    lines = Run("mid");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Mobiles in this scene:");
    // The MID fills a column of six. For MID 42 the padded text is cut to "42" and four spaces,
    // then ": " follows, which makes the eight characters compared.
    EXPECT_EQ(lines[1].substr(0, 8), (mid + "      ").substr(0, 6) + ": ");

    EXPECT_EQ(First(Run("spewposition 99999 0.5")), "Invalid mobile.");
    EXPECT_FLOAT_EQ(DiagnosticsSystem::Get()->GetSpewInterval(), 0.5f) << "the interval is kept all the same";
    EXPECT_EQ(First(Run("log on extra")), "Bad format.");
    EXPECT_EQ(First(Run("path 0 0 0")), "") << "the controlled object is a ship: nothing";
    m_world.AcceptAsserts();
}

// The console's own switches and the debugging read-outs: each line, what it
// prints and the state it leaves.
TEST_F(ConsoleCommands, DebugSwitchesSetWhatTheyNameAndTheReadOutsPrintTheirHeadings)
{
    Ship* ship = m_world.PlayersShip();
    const std::string mid = std::to_string(ship->GetMID());
    // Kept so that the row with a path as its language can show that the option has not moved from
    // its starting value.
    const std::string language = OptionSystem::Get()->m_language;
    ConsoleSystem* console = ConsoleSystem::Get();
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    OptionSystem* options = OptionSystem::Get();
    // The caption's first shown line starts with its index in five places.
    const auto numbered = [console] {
        std::string index = std::to_string(console->GetScrollPosition());
        // The resize pads a short index with spaces: a scroll position of 12 becomes "12" and
        // three spaces. Unnumbered captions do not start that way, which is how the two states are
        // told apart.
        index.resize(5, ' ');
        return console->BuildCaption().rfind(index, 0) == 0;
    };
    // For rows where the printed lines are all there is to check.
    const auto always = [] { return true; };
    const struct
    {
        std::string line;
        std::vector<std::string> printed;  // the whole output, or its first lines
        std::function<bool()> effect;
    } cases[] = {
        {"numbers ON", {"Do you want line numbers on or off?"}, [&] { return !numbered(); }},
        {"numbers on", {"Line numbers added."}, numbered},
        {"numbers false", {"Line numbers removed."}, [&] { return !numbered(); }},
        {"timer on", {"Timer on."}, [&] { return diagnostics->AreTimersOn() && options->m_enableDiagnostics; }},
        {"timer off", {"Timer off."}, [&] { return !diagnostics->AreTimersOn() && options->m_enableDiagnostics; }},
        {"timer maybe", {"Do you want timer on or off?"}, [&] { return !diagnostics->AreTimersOn(); }},
        {"log on", {"Log diagnostic text: on"}, [&] { return diagnostics->IsLogText(); }},
        {"log off", {"Log diagnostic text:  off"}, [&] { return !diagnostics->IsLogText(); }},
        {"diagnostics off", {"diagnostics off."}, [&] { return !options->m_enableDiagnostics; }},
        {"diagnostics on",
         {"diagnostics on."},
         [&] { return options->m_enableDiagnostics && diagnostics->GetDiagnosedMID() == ship->GetMID(); }},
        {"diagnose", {"Do you want diagnostics on or off?", "Diagnostics <on|off>", "Diagnose MID <MID}"}, always},
        {"spewposition " + mid + " 1.5",
         {"Spew Positions on MID:" + mid + " - " + ship->GetName(), "Throttle:  1.5 sec"},
         [&] { return diagnostics->GetSpewMID() == ship->GetMID(); }},
        {"spewposition off", {"No longer spewing positions."}, [&] { return diagnostics->GetSpewMID() == 0; }},
        {"spewposition",
         {"You must select the mobile you want to enable spewpositions on, or type its MID."},
         [&] { return diagnostics->GetSpewMID() == 0; }},
        {"damagerecord", {"Damage Record of " + ship->GetName() + ":"}, always},
        {"MID all", {"Mobiles in the universe:"}, always},
        {"memory", {"Argument required."}, always},
        {"memory LOADED", {"Loaded Textures:"}, always},
        {"memory unload NoSuchGroup", {"Unloading resources in group: NoSuchGroup"}, always},
        {"memory dump", {"This command only works in debug mode."}, always},
        {"memory much", {"Unrecognized argument.  Type \"memory\" for a list of valid arguments."}, always},
        {"arrow Here There",
         {"This is a test command for testing UIGalaxyView::DrawArrowPath(..)",
          "Only usable while UIGalaxyView is open."},
         always},
        {"animate debug", {"Animation debug spew enabled."}, [] { return AnimationSystem::Get()->IsDebugSpew(); }},
        {"animate", {"FIXME broken"}, always},
        // A language is a folder's plain name: a path is refused and kept out.
        {"language ../../etc",
         {"*** TEST COMMAND ONLY ***", "Bad format.", "load <language>"},
         [&] { return options->m_language == language; }},
        {"language", {"Bad format.", "load <language>"}, always},
        // Two words always name a sound file; one that climbs out of the
        // media is not played.
        {"sound play", {"Playing sound."}, always},
        {"sound ../../x.wav", {"command failure."}, always},
        {"sound load a b c", {"Error.", "sound load <fev file> [event group]", "command failure."}, always},
        {"sound param a b",
         {"Error.", "sound param <event name> <param name> <param val>", "command failure."},
         always},
        {"sound other a", {"command failure."}, always},
    };
    // Rows build on each other. "timer off" leaves the diagnostics option on, "timer maybe" leaves
    // the timers off, and only "diagnostics off" clears the option, so moving a row can break the
    // effects of those below it.
    for (const auto& c : cases)
    {
        const std::vector<std::string> lines = Run(c.line);
        // Has to stop the test and not just note a failure: the next statement builds a range of
        // that many lines, which would run past the end of a shorter output.
        ASSERT_GE(lines.size(), c.printed.size()) << c.line;
        // Only the leading lines are compared, because read-outs such as the list of mobiles or of
        // loaded textures go on with content that depends on the world.
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(c.printed.size())),
                  c.printed)
            << c.line;
        EXPECT_TRUE(c.effect()) << c.line;
    }
    // The ship's line in the universe's list, and the damage record's end.
    const std::vector<std::string> all = Run("MID all");
    EXPECT_NE(std::find(all.begin(), all.end(), mid + ":  " + ship->GetName()), all.end());
    EXPECT_EQ(Run("damagerecord").back(), "done.");
    // The call stack goes to the log only; "clear" empties the output.
    EXPECT_EQ(Run("stackwalk"), std::vector<std::string>{});
    // Run's result is not used here; the output itself is checked. This is the case for which Run
    // falls back to the start of the output when it has become shorter.
    Run("clear");
    EXPECT_TRUE(console->GetOutput().empty());
    // The "animate debug" row switched this on and no row switches it off, so it is undone here.
    AnimationSystem::Get()->SetDebugSpew(false);
    options->m_enableDiagnostics = false;
    m_world.AcceptAsserts();
}

// The diagnosis of a fleet's ship reads the fleet's name after its home base,
// as the player reads it, and marks the fleet's lead ship.
TEST_F(ConsoleCommands, TheDiagnosisNamesTheShipsFleetAfterItsHomeBaseAndMarksItsLead)
{
    // The diagnosis is drawn into a window of the game's interface and not printed on the console,
    // so this test needs the diagnostics world and the window "Debug/Text", whose text is read
    // back below.
    GameDiagnosticsWorld::Install();
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    diagnostics->Init();
    CEGUI::Window* root = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
    ASSERT_TRUE(root && root->isChild("Debug/Text"));
    CEGUI::Window* shownText = root->getChild("Debug/Text");

    FleetSystem* fleets = FleetSystem::Get();
    // Fleets are kept by a shared system, so it is emptied first; anything left there could mix
    // with the fleet made here.
    fleets->ResetState();
    std::vector<Ship*> ships;
    // Makes a scout under the given name, puts it into the world's scene and notes it in ships.
    // The loop at the end of the test deletes what is noted there, so callers must not delete the
    // ship themselves.
    const auto addShip = [this, &ships](const std::string& name, const Ogre::Vector3& at) {
        Ship* ship = ShipFactory::Get()->InstantiateNamed("scout", name);
        SceneSystem::Get()->EnterScene(ship, &m_world.Scene(), at);
        ships.push_back(ship);
        return ship;
    };
    Ship* home = addShip("Kestrel Base", Ogre::Vector3(0.0f, 0.0f, -500.0f));
    Ship* lead = addShip("Kestrel One", Ogre::Vector3(100.0f, 0.0f, 0.0f));
    Ship* wing = addShip("Kestrel Two", Ogre::Vector3(-100.0f, 0.0f, 0.0f));
    // CreateFleet returns an id, and FindFleet turns it into the object. The MID passed in is that
    // of the home base, whose name becomes the fleet's: "Kestrel Base" gives "Kestrel Base Fleet".
    Fleet* fleet = fleets->FindFleet(fleets->CreateFleet(home->GetMID()));
    ASSERT_NE(fleet, nullptr);
    fleets->BindToFleet(fleet, lead);
    fleets->BindToFleet(fleet, wing);
    fleets->SetLeadShip(lead, fleet->GetId());

    const struct
    {
        Ship* ship;
        std::string fleetLine;  // empty: no fleet line at all
    } cases[] = {
        {lead, "Fleet: Kestrel Base Fleet  --lead--"},
        {wing, "Fleet: Kestrel Base Fleet"},
        {m_world.PlayersShip(), ""},
    };
    // With the timers on the text is rebuilt every frame.
    Run("timer on");
    // A lead, an ordinary member and a ship in no fleet at all. The last one shows that the fleet
    // line is left out and not printed empty.
    for (const auto& c : cases)
    {
        const std::string mid = std::to_string(c.ship->GetMID());
        SCOPED_TRACE(c.ship->GetName());
        Run("diagnose MID " + mid);
        // No frame loop runs in the test, so the tick that rebuilds the text is given by hand.
        // Without it the window would still show the ship before.
        diagnostics->Tick();
        const std::string shown = shownText->getText().c_str();
        EXPECT_NE(shown.find(c.ship->GetName() + "  MID:" + mid + "\n"), std::string::npos) << shown;
        // The fleet line is searched for with a line break on both sides. Otherwise the wing's
        // "Fleet: Kestrel Base Fleet" would also be found inside the lead's line, which goes on
        // with "--lead--", and a wrong mark would pass unseen.
        if (c.fleetLine.empty())
            EXPECT_EQ(shown.find("Fleet:"), std::string::npos) << shown;
        else
            EXPECT_NE(shown.find("\n" + c.fleetLine + "\n"), std::string::npos) << shown;
    }
    Run("timer off");
    Run("diagnostics off");

    // The fleets are emptied before their ships are deleted, so that no fleet is left naming ships
    // that are gone.
    fleets->ResetState();
    for (Ship* ship : ships)
    {
        // Each ship leaves the scene before it is freed; the other way round the scene would go on
        // holding a pointer to freed memory.
        ship->RemoveFromScene();
        TakeFromScene(m_world.Scene(), ship);
        delete ship;
    }
    m_world.AcceptAsserts();
}

// The same ship is moved in several ways: as the controlled object, by its MID, and by kind and
// name. After a refusal its position is compared as well, since an error line alone would not show
// a half-done move.
TEST_F(ConsoleCommands, TravelCommandsMoveTheControlledObject)
{
    Ship* ship = m_world.PlayersShip();
    EXPECT_EQ(First(Run("position 10 20 30")), "Ship position set");
    EXPECT_EQ(ship->GetPosition(), Ogre::Vector3(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(First(Run("position")), "10 20 30");
    EXPECT_EQ(First(Run("move 1 2 3 " + std::to_string(ship->GetMID()))),
              ship->GetName() + " has been moved to position 1, 2, 3");
    EXPECT_EQ(ship->GetPosition(), Ogre::Vector3(1.0f, 2.0f, 3.0f));
    // By kind and name: the kind in any case, the name exactly as it is.
    std::string upper = ship->GetName();
    // The cast to unsigned char is needed because std::toupper is undefined for the negative
    // values a plain char can hold.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const struct
    {
        std::string line;
        std::string printed;
        Ogre::Vector3 position;
    } moves[] = {
        {"move 4 5 6 SHIP \"" + ship->GetName() + "\"",
         ship->GetName() + " has been moved to position 4, 5, 6",
         {4, 5, 6}},
        {"move 7 8 9 ship \"" + upper + "\"", "Failed lookup for that name.", {4, 5, 6}},
        {"move 7 8 9 person \"" + ship->GetName() + "\"", "Failed lookup for that name.", {4, 5, 6}},
        {"move 7 8", "What mobile do you want to move?", {4, 5, 6}},
        {"move 7 8 9", "You must select a mobile, or provide an MID or a <mobiletype, name> std::pair.", {4, 5, 6}},
    };
    // The first row takes the ship to (4, 5, 6) and the other four are refused, so the same
    // position is expected throughout. Had a refused row moved the ship to (7, 8, 9), its own
    // check would show it.
    for (const auto& m : moves)
    {
        EXPECT_EQ(First(Run(m.line)), m.printed) << m.line;
        EXPECT_EQ(ship->GetPosition(), m.position) << m.line;
    }
    EXPECT_EQ(First(Run("control 0")), "Invalid MID.");
    EXPECT_EQ(First(Run("stellar Nowhere")), "Invalid stellar.");
    EXPECT_EQ(First(Run("hangar open")), "You aren't in a station.");
}

// Runs each command against a set of malformed arguments. What is printed is not compared; the
// point is that the process survives and the console stays usable.
TEST_F(ConsoleCommands, EveryCommandAnswersBadlyShapedLinesWithoutCrashing)
{
    const std::string language = OptionSystem::Get()->m_language;
    // The names come from the console's own table, so a command registered later is covered
    // without a change here, and one with lasting side effects has to be added to the skipped
    // names.
    std::vector<std::string> names;
    for (const auto& entry : ConsoleSystem::Get()->GetCommands())
        names.push_back(entry.first);
    // Not typed here: the process's end, a file in the working folder, and
    // the fighters that any line of theirs makes.
    const std::vector<std::string> skipped = {"quit", "tofile", "enemy", "friend"};
    // A single word of a thousand letters reaches any place that copies an argument into a buffer
    // or a field of fixed width.
    const std::string longWord(1000, 'x');
    // No argument, too many words, a wrong word, an empty quoted word, a quote that is never
    // closed, a very long word, and nine zeros. The zeros matter because they parse as numbers and
    // so get past checks that stop the words.
    const std::vector<std::string> shapes = {
        "", " extra words here", " abc", " \"\"", " \"open", " " + longWord, " 0 0 0 0 0 0 0 0 0"};
    for (const std::string& name : names)
    {
        if (std::find(skipped.begin(), skipped.end(), name) != skipped.end())
            continue;
        for (const std::string& shape : shapes)
        {
            // A name a wildcard would widen is typed as it is.
            const std::string line = (name == "?" ? "help" : name) + shape;
            Run(line);
            // An open console with an empty line is what the next typed line relies on. If a
            // command left text behind, the following line would be appended to it and test
            // something else.
            EXPECT_TRUE(ConsoleSystem::Get()->IsVisible()) << line;
            EXPECT_EQ(ConsoleSystem::Get()->GetInputLine(), "") << line;
        }
    }
    // "language" accepts a plain word as a folder name, so one of the shapes may have changed the
    // option.
    OptionSystem::Get()->m_language = language;
    OptionSystem::Get()->m_enableDiagnostics = false;
    m_world.AcceptAsserts();
}

// Follows the numbering of created objects: meshes count from one, asteroids from zero, and
// neither takes a number for a line that was refused.
TEST_F(ConsoleCommands, CreatedMeshesAreNumberedFromOneAndMovedByTheirNumber)
{
    Ogre::SceneManager* manager = m_world.Scene().GetSceneManager();
    // The number after the file name is a scale applied to all three axes, which the node's scale
    // of (2, 2, 2) confirms below.
    const std::vector<std::string> made = Run("create Cube1x1x1.mesh 2");
    ASSERT_FALSE(made.empty());
    // With a start of 0, rfind can match only at the very beginning, so this asks whether the line
    // starts with the text. The coordinates that follow depend on the camera and are left open.
    EXPECT_EQ(made[0].rfind("Created mesh #1 (Cube1x1x1.mesh) at position: ", 0), 0u) << made[0];
    ASSERT_TRUE(manager->hasSceneNode("Created mesh 1 node"));
    EXPECT_EQ(manager->getSceneNode("Created mesh 1 node")->getScale(), Ogre::Vector3(2.0f));
    EXPECT_EQ(First(Run("create pos 1 5 6 7")), "Moved mesh #1 to position x=5 y=6 z=7");
    EXPECT_EQ(manager->getSceneNode("Created mesh 1 node")->getPosition(), Ogre::Vector3(5.0f, 6.0f, 7.0f));
    // Meshes are numbered from one, so 0 has to be refused and must not fall through to the first
    // mesh or to an index before it.
    EXPECT_EQ(First(Run("create pos 0 5 6 7")), "Failed lookup on that created mesh.");
    EXPECT_EQ(First(Run("create NoSuch.mesh")), "That mesh doesn't exist");
    EXPECT_EQ(First(Run("create pos 1")), "Bad format.");
    // A file that Ogre cannot read as a mesh is refused, and nothing is made.
    TempDir broken;
    // This file is found by name but fails when it is read, unlike "NoSuch.mesh" above, which is
    // never found. The two cases have different messages and take different paths.
    broken.Write("Broken.mesh", "not a mesh at all");
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(broken.Path(), "FileSystem", "General");
    EXPECT_EQ(First(Run("create Broken.mesh")).rfind("That mesh could not be loaded", 0), 0u);
    // The broken mesh would have been the second one. A node under that number would mean that the
    // command had begun to build the object before the load failed.
    EXPECT_FALSE(manager->hasSceneNode("Created mesh 2 node"));
    EXPECT_TRUE(ConsoleSystem::Get()->IsVisible());
    // Taken out before the temporary folder disappears at the end of the test, so that Ogre does
    // not keep a location that no longer exists.
    Ogre::ResourceGroupManager::getSingleton().removeResourceLocation(broken.Path(), "General");

    Run("asteroids 400");
    int asteroids = 0;
    // hasEntity gives a bool, which is added as 0 or 1. Names 0 to 49 must all exist, and after
    // the second call the numbers reach 99.
    for (int i = 0; i < 50; ++i)
        asteroids += manager->hasEntity("Created asteroid " + std::to_string(i));
    EXPECT_EQ(asteroids, 50);
    const size_t objects = UniverseSystem::Get()->GetMobiles().size();
    Run("asteroids 400");
    EXPECT_TRUE(manager->hasEntity("Created asteroid 99")) << "the second call goes on counting";
    EXPECT_EQ(UniverseSystem::Get()->GetMobiles().size(), objects) << "decoration is no game object";
}

// Each of these commands makes named Ogre objects, and Ogre throws when a second one is created
// under a name already in use. Typing a command twice therefore shows whether it looks for the
// existing object first.
TEST_F(ConsoleCommands, ShadowPanelsShownTwiceAreReused)
{
    Ogre::SceneManager* manager = m_world.Scene().GetSceneManager();
    manager->setShadowTechnique(Ogre::SHADOWTYPE_TEXTURE_MODULATIVE);
    manager->setShadowTextureCount(2);
    EXPECT_EQ(First(Run("shadows debug")), "Enabling shadow debug overlay.");
    EXPECT_EQ(First(Run("shadows overlay")), "Enabling shadow debug overlay.");
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    ASSERT_TRUE(overlays.hasOverlayElement("Ogre/DebugTexPanel1"));
    EXPECT_TRUE(overlays.getByName("Core/DebugOverlay")->isVisible());
    EXPECT_FLOAT_EQ(overlays.getOverlayElement("Ogre/DebugTexPanel1")->getTop(), 0.25f);
    manager->setShadowTechnique(Ogre::SHADOWTYPE_NONE);

    // The test plane lies under the camera target, lowered by four tenths of
    // its height; typed again it is hidden, not made twice.
    EXPECT_EQ(First(Run("shadows plane")), "Creating shadow plane (PSSM material not enabled).");
    // The plane's name begins with the scene's name, and its node and its entity share it, so one
    // string serves for both lookups.
    const std::string plane = m_world.Scene().GetName() + "Test Plane";
    ASSERT_TRUE(manager->hasSceneNode(plane));
    Mobile* target = console::CameraTarget();
    ASSERT_TRUE(target);
    // A target at a height of 20 that is 10 tall has the plane at 20 - 0.4 * 10 = 16; x and z are
    // those of the target.
    const Ogre::Vector3 below = target->GetPosition() - Ogre::Vector3(0.0f, 0.4f * target->GetHeight(), 0.0f);
    EXPECT_TRUE(manager->getSceneNode(plane)->getPosition().positionEquals(below, 1e-3f));
    EXPECT_TRUE(manager->getEntity(plane)->isVisible());
    EXPECT_EQ(First(Run("shadows plane")), "Flipping visibility of test plane.");
    EXPECT_FALSE(manager->getEntity(plane)->isVisible());
    // Hidden and removed look alike from the outside. The entity must still exist, or the next
    // "shadows plane" could not flip it back.
    EXPECT_TRUE(manager->hasEntity(plane));
}

// Covers commands that write straight to the scene manager, the camera or the game clock, with a
// table of refusals in between. The values are read back from Ogre and TimeSystem, not from the
// console.
TEST_F(ConsoleCommands, SceneAndStoryCommandsChangeTheSceneAndTheClock)
{
    Ogre::SceneManager* manager = m_world.Scene().GetSceneManager();
    EXPECT_EQ(First(Run("light ambient 0.1 0.2 0.3")), "Setting ambient light color.");
    EXPECT_EQ(manager->getAmbientLight(), Ogre::ColourValue(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(First(Run("light sun 1 1 1")), "This scene has no directional light.");
    EXPECT_EQ(First(Run("light player 1 0 0")), "This scene has no player light.");
    EXPECT_EQ(First(Run("light personbrightness 1.5")), "Setting person light multiplier.");
    EXPECT_FLOAT_EQ(m_world.Scene().GetPersonBrightnessMult(), 1.5f);
    EXPECT_NE(First(Run("light personbrightness")), "Setting person light multiplier.") << "no value: the format";
    // Still 1.5 from the line before: asking without a value prints the format and must not reset
    // the multiplier to zero.
    EXPECT_FLOAT_EQ(m_world.Scene().GetPersonBrightnessMult(), 1.5f);
    // The second group of three numbers is the colour, here full red, and the last word keeps the
    // light from casting shadows. Both are read back from the light named with number 0.
    Run("light 0 5 0 1 0 0 noshadow");
    ASSERT_TRUE(manager->hasLight("Created light #0"));
    Ogre::Light* light = manager->getLight("Created light #0");
    EXPECT_EQ(light->getDiffuseColour(), Ogre::ColourValue::Red);
    EXPECT_FALSE(light->getCastShadows());
    // The game's point-light falloff for a range of 200.
    EXPECT_FLOAT_EQ(light->getAttenuationRange(), 1200.0f);
    // For a range of 200 the quadratic term is 10 / 40000 = 0.00025, and the light's own cut-off
    // is six times the range, 1200.
    EXPECT_FLOAT_EQ(light->getAttenuationConstant(), 0.25f);
    EXPECT_FLOAT_EQ(light->getAttenuationQuadric(), 10.0f / (200.0f * 200.0f));
    // Two steps up, because the light hangs on a node of its own and that node is a child of the
    // ship's. Attached this way it follows the ship without being updated.
    EXPECT_EQ(light->getParentSceneNode()->getParentSceneNode(), m_world.PlayersShip()->GetSceneNode())
        << "it moves with the watched ship";

    const std::vector<std::string> nodes = Run("node");
    ASSERT_GE(nodes.size(), 2u);
    EXPECT_EQ(nodes[0], "");
    EXPECT_EQ(nodes[1], "Node Hierarchy:");

    // Nothing ticks the clock between this reading and the next, so the difference is exactly the
    // 5 that the command adds.
    const float before = TimeSystem::Get()->GetGameTime();
    EXPECT_EQ(First(Run("time add 5")), "Added time to GameTime.");
    EXPECT_FLOAT_EQ(TimeSystem::Get()->GetGameTime(), before + 5.0f);
    EXPECT_EQ(First(Run("time")).rfind("Game time: ", 0), 0u);
    EXPECT_EQ(First(Run("timeline Nobody")), "Unrecognized faction.");
    EXPECT_EQ(Run("time").size(), 2u);
    // The refusals of the story and clock commands.
    const struct
    {
        const char* line;
        const char* printed;
    } refusals[] = {
        {"time add", "Invalid format."},
        {"talk 999999", "Failed lookup on the provided MID."},
        {"talk", "Syntax:  talk <MID>"},
        {"story", "story <dream sequence>"},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(First(Run(r.line)), r.printed) << r.line;
    EXPECT_EQ(First(Run("fov 0")), "Bad format.") << "a field of view of nothing is refused";
    EXPECT_EQ(First(Run("wireframe on")), "Wireframe on.");
    EXPECT_EQ(CameraSystem::Get()->GetCamera()->getPolygonMode(), Ogre::PM_WIREFRAME);
    // Wireframe is a mode of the camera, so it is taken back, or whatever is drawn next would
    // still be in outlines.
    Run("wireframe off");
}

// Mount numbers count from zero here, unlike the hooks of the "engine" and "beam" commands, which
// count from one. Numbers past the end are a way to add a mount, so only negative ones are out of
// range.
TEST_F(ConsoleCommands, SpaceTurretMountsAreListedSetAndAppendedButANegativeNumberIsRefused)
{
    Run("ship battleship");
    Mobile* carrier = nullptr;
    // The command prints no MID, so the ship is found by the name it was given: the template's
    // name, " #" and a running number.
    for (const auto& entry : m_world.Scene().GetMobiles())
        if (entry.second->GetName() == "battleship #1")
            carrier = entry.second;
    ASSERT_NE(carrier, nullptr);
    // "spaceturret" works on the selected mobile, so the battleship has to be the target before
    // any of the lines below is typed.
    UISystem::Get()->GetScreen<UISelection>()->SetTarget(carrier->GetMID(), false);
    // A reference to the ship's own list, not a copy. The commands change this list, and the sizes
    // and positions read below are the changed ones.
    std::vector<MountPoint>& mounts = static_cast<Ship*>(carrier)->GetMountedGunArray()->GetMountPoints();
    const size_t count = mounts.size();
    EXPECT_EQ(First(Run("spaceturret list")), "Mount Points on battleship #1:");
    EXPECT_EQ(First(Run("spaceturret 0 1 2 3")), "SpaceTurret updated.");
    EXPECT_EQ(mounts[0].GetPosition(), Ogre::Vector3(1.0f, 2.0f, 3.0f));
    // Number 99 leaves no gap: one mount is added directly after the last, however large the
    // number is. The three extra numbers are the direction it faces.
    EXPECT_EQ(First(Run("spaceturret 99 4 5 6 1 0 0")), "SpaceTurret updated.");
    ASSERT_EQ(mounts.size(), count + 1) << "a number past the last appends one";
    // Ogre's forward is the negative z axis. Turned by the mount's orientation it has to point
    // along the typed direction (1, 0, 0).
    EXPECT_TRUE(
        (mounts.back().GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z).positionEquals(Ogre::Vector3::UNIT_X));
    EXPECT_EQ(First(Run("spaceturret -1 4 5 6")), "Invalid format.");
    EXPECT_EQ(mounts.size(), count + 1);
    UISystem::Get()->GetScreen<UISelection>()->SetTarget(0, false);
    m_world.AcceptAsserts();
}

// The first half goes through switches in a table, the second half edits hook positions on the
// player's hull. Settings are read back from the option and physics systems, hooks from the hull
// itself.
TEST_F(ConsoleCommands, TuningCommandsSwitchTheSimulationAndMoveTheHullsHooks)
{
    OptionSystem* options = OptionSystem::Get();
    PhysicsSystem* physics = PhysicsSystem::Get();
    // Serves twice: the row "configrebound 3" compares with it to show that one number alone
    // changes nothing, and the factor is restored from it after the table.
    const float linear = physics->GetReboundSpeedFactor();
    const struct
    {
        std::string line;
        std::string printed;
        std::function<bool()> effect;
    } cases[] = {
        {"bullets maybe", "bullets off", [options] { return options->m_noBullets; }},
        {"bullets ON", "bullets on", [options] { return !options->m_noBullets; }},
        {"bullets", "syntax:  bullets [on|off]", [options] { return !options->m_noBullets; }},
        {"bulletraycast off", "bullet raycast off", [options] { return options->m_noBulletRaycast; }},
        {"bulletraycast on", "bullet raucast on", [options] { return !options->m_noBulletRaycast; }},
        {"bulletcollision x", "bullet collision off", [options] { return options->m_noBulletCollision; }},
        {"bulletcollision on", "bullet collision on", [options] { return !options->m_noBulletCollision; }},
        {"physics off", "Physics off.", [physics] { return physics->IsPhysicsDisabled(); }},
        {"physics maybe", "Do you want physics on or off?", [physics] { return physics->IsPhysicsDisabled(); }},
        {"physics true", "Physics on.", [physics] { return !physics->IsPhysicsDisabled(); }},
        {"configrebound 3", "Invalid format.",
         [physics, linear] { return physics->GetReboundSpeedFactor() == linear; }},
        {"configrebound 2.5 0.5", "", [physics] { return physics->GetReboundSpinFactor() == 0.5f; }},
        {"bulletoffset 0 1 2 3", "Failed - there is no player!", [] { return true; }},
        {"axes on", "Display joystick axes on.",
         [options] { return options->m_enableDiagnostics && ConsoleSystem::Get()->IsAxesDisplayOn(); }},
        {"axes On", "Do you want joystick axes display on or off?",
         [] { return ConsoleSystem::Get()->IsAxesDisplayOn(); }},
        {"axes false", "Display joystick axes off.",
         [options] { return !options->m_enableDiagnostics && !ConsoleSystem::Get()->IsAxesDisplayOn(); }},
        {"formation anything", "FIXME broken.", [] { return true; }},
    };
    // Words that are neither on nor off are treated differently. "bullets maybe" and
    // "bulletcollision x" switch off, while "physics maybe" and "axes On" are refused and keep the
    // state of the row before, so these rows must stay in order.
    for (const auto& c : cases)
    {
        EXPECT_EQ(First(Run(c.line)), c.printed) << c.line;
        EXPECT_TRUE(c.effect()) << c.line;
    }
    physics->SetReboundSpeedFactor(linear);
    physics->SetReboundSpinFactor(0.02f);

    Ship* ship = m_world.PlayersShip();
    const Hull* hull = ship->GetHull();
    ASSERT_NE(hull, nullptr);
    // Guards the read of the first hook below, which has no check of its own.
    ASSERT_FALSE(hull->GetPrimaryEngineHooks().empty());
    std::vector<std::string> lines = Run("engine list");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Engine hooks for hull " + hull->GetName());
    EXPECT_EQ(lines[1].rfind(" - primary 1: ", 0), 0u) << lines[1];
    // Hooks are typed counting from one and stored counting from zero, so hook 1 is the entry at
    // index 0. That is why 0 is refused further down.
    lines = Run("engine Primary 1 4 5 6");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Engine hook updated.");
    EXPECT_EQ(hull->GetPrimaryEngineHooks()[0], Ogre::Vector3(4.0f, 5.0f, 6.0f)) << "the first letter without case";
    EXPECT_EQ(First(Run("engine x 1 4 5 6")), "You must specify a [p]rimary or [s]econdary engine.");
    EXPECT_EQ(First(Run("engine p 99 4 5 6")), "This ship doesn't have that many primary engine hooks.");
    EXPECT_EQ(First(Run("engine p 0 4 5 6")), "You must identify a valid engine hook number [1..x]");
    // Whether the hull of the world's ship has beam hooks is up to its template, so the update is
    // tried only when there is one to move.
    if (!hull->GetBeamHooks().empty())
    {
        EXPECT_EQ(First(Run("beam 1 7 8 9")), "Beam hook updated.");
        EXPECT_EQ(hull->GetBeamHooks()[0], Ogre::Vector3(7.0f, 8.0f, 9.0f));
    }
    EXPECT_EQ(First(Run("beam LIST")), "usage:") << "\"list\" is compared with case";
    EXPECT_EQ(First(Run("beam 0 1 2 3")), "You must identify a valid beam hook number [1..x]");
    // Unlike "engine" and "beam", which took the player's ship without a selection, "thruster"
    // needs the ship to be selected. The same command works after SetTarget below.
    EXPECT_EQ(First(Run("thruster left")), "You must select a ship.");
    UISystem::Get()->GetScreen<UISelection>()->SetTarget(ship->GetMID(), false);
    EXPECT_EQ(First(Run("thruster nowhere")), "Thruster [Left|Right|Up|Down|Clockwise|CounterClockwise]");
    EXPECT_EQ(First(Run("thruster left 1 2 3")), "Thruster activated");
    Ogre::Vector3 offset, direction;
    // Returns whether there is such a thruster and fills offset and direction through its
    // arguments. Index 1 is the one that "thruster left" has just set.
    ASSERT_TRUE(hull->GetThruster(1, offset, direction));
    EXPECT_EQ(offset, Ogre::Vector3(1.0f, 2.0f, 3.0f));
    UISystem::Get()->GetScreen<UISelection>()->SetTarget(0, false);
    m_world.AcceptAsserts();
}

// "beam" with a building selected moves every defence beam of the building
// (and the ray's node of one that shows), not the ship's beam hooks.
TEST_F(ConsoleCommands, BeamWithABuildingSelectedMovesEveryDefenseBeamOfIt)
{
    // A small template is given inline. Its beams start at heights 10 and 12, so finding both at
    // (1, 2, 3) later shows that each was moved and not just the first.
    BuildingFactory::Get()->LoadXML(
        ParseElement("<buildings><building><template>console tower</template><name>Tower</name>"
                     "<mesh>Beacon.mesh</mesh><physics_mesh>Beacon.mesh</physics_mesh>"
                     "<building_type>Barracks</building_type><offset_from_ground>0</offset_from_ground>"
                     "<defense_beam><beam_origin>0 10 0</beam_origin></defense_beam>"
                     "<defense_beam><beam_origin>0 12 0</beam_origin></defense_beam>"
                     "</building></buildings>"));
    // The test owns the building through this pointer. The scene only refers to it, which is why
    // it has to be taken out of the scene before the pointer goes out of scope.
    std::unique_ptr<Building> building(BuildingFactory::Get()->Instantiate("console tower"));
    ASSERT_NE(building, nullptr);
    building->SetFaction(Faction_Ostravine);
    building->SetStoredPosition(Ogre::Vector3(0.0f, 0.0f, -300.0f));
    PutInScene(m_world.Scene(), building.get());
    ASSERT_TRUE(building->AddToScene(&m_world.Scene()));
    std::vector<BuildingDefenseBeam>& beams = building->GetDefenseBeams();
    // Both entries are used by index below, so a template that gave fewer beams has to end the
    // test here.
    ASSERT_EQ(beams.size(), 2u);
    // The first beam's ray is made: its node stands at the beam's offset.
    beams[0].CreateVisuals(building.get(), 0);
    ASSERT_NE(beams[0].GetBeamNode(), nullptr);
    const Hull* hull = m_world.PlayersShip()->GetHull();
    ASSERT_NE(hull, nullptr);
    // A copy by value. Comparing with a reference would compare the hull's hooks with themselves
    // and could never fail.
    const std::vector<Ogre::Vector3> hooks = hull->GetBeamHooks();

    UISystem::Get()->GetScreen<UISelection>()->SetTarget(building->GetMID(), false);
    // Two numbers are one too few, and with a building selected the usage printed is the
    // building's, not the one for ship hooks.
    EXPECT_EQ(Run("beam 1 2"), (std::vector<std::string>{"Building usage:", "  beam <x> <y> <z>"}));
    EXPECT_EQ(beams[1].GetOffset(), Ogre::Vector3(0.0f, 12.0f, 0.0f)) << "too few words move nothing";
    EXPECT_EQ(Run("beam 1 2 3"), std::vector<std::string>{"Ostravine Tower beam offset:  1, 2, 3"});
    for (const BuildingDefenseBeam& beam : beams)
        EXPECT_EQ(beam.GetOffset(), Ogre::Vector3(1.0f, 2.0f, 3.0f));
    // A beam whose ray has been made also has a scene node, and that has to move along with the
    // stored offset. The second beam has no ray made here, so only its offset is checked.
    EXPECT_EQ(beams[0].GetBeamNode()->getPosition(), Ogre::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(hull->GetBeamHooks(), hooks) << "the ship's hooks stay";

    // The selection is dropped before the building leaves the scene, so that it does not go on
    // naming an object about to be freed.
    UISystem::Get()->GetScreen<UISelection>()->SetTarget(0, false);
    building->RemoveFromScene();
    TakeFromScene(m_world.Scene(), building.get());
    m_world.AcceptAsserts();
}

namespace
{
// Whether the camera's viewport runs the brightness compositor.
bool BrightnessOn()
{
    Ogre::Viewport* viewport = CameraSystem::Get()->GetViewport();
    Ogre::CompositorChain* chain = Ogre::CompositorManager::getSingleton().getCompositorChain(viewport);
    const size_t at = chain->getCompositorPosition("Brightness");
    // A compositor that was never added to the chain has the position NPOS and counts as off. The
    // comparison comes first because NPOS is no valid index for getCompositor.
    return at != Ogre::CompositorChain::NPOS && chain->getCompositor(at)->getEnabled();
}
}

// Rows of the table reach the screen size option, the sky, the ocean, the camera and the
// compositors. Several only check the reply, because the lines are refused or their effect cannot
// be read back.
TEST_F(ConsoleCommands, LookCommandsChangeTheSceneAndTheScreenshotSize)
{
    Ogre::SceneManager* manager = m_world.Scene().GetSceneManager();
    const struct
    {
        std::string line;
        std::string printed;
        std::function<bool()> effect;
    } cases[] = {
        {"screenshot 4", "Size multiplier set.", [] { return OptionSystem::Get()->m_screenshotSizeMult == 4; }},
        {"screenshot 11", "Size multiplier must be an integer between 1 and 10.",
         [] { return OptionSystem::Get()->m_screenshotSizeMult == 4; }},
        {"screenshot", "Bad format.", [] { return true; }},
        {"skybox NoSuchSky", "That skybox doesn't exist.", [] { return true; }},
        {"skybox galaxyview 1", "Bad format.", [] { return true; }},
        {"skybox", "Bad format.", [] { return true; }},
        {"compositor NoSuchCompositor", "Unknown compositor", [] { return true; }},
        {"spacemist colour 1 2", "Invalid format.", [] { return true; }},
        {"wormhole 2", "Only usable in wormholes", [] { return true; }},
        {"water", "", [manager] { return manager->hasEntity("OceanSurface1"); }},
        {"water", "", [manager] { return manager->hasEntity("OceanSurface2"); }},
        {"camera", "Camera position:  x=", [] { return true; }},
        {"camera offset 1 2 3", "New camera ofset set.",
         [] {
             const CameraOperator* op = CameraSystem::Get()->GetCurrentOperator();
             // The type is tested before the cast, and the order of the conditions ensures that
             // the offset is read only from an operator that really is a ShipCam.
             return op && op->GetType() == CameraOperator_Ship &&
                    static_cast<const ShipCam*>(op)->GetOffset() == Ogre::Vector3(1.0f, 2.0f, 3.0f);
         }},
        {"camera offset 1 2", "camera shake <x y z>", [] { return true; }},
        {"fov 60", "",
         [] { return std::abs(CameraSystem::Get()->GetCamera()->getFOVy().valueDegrees() - 60.0f) < 0.01f; }},
        {"skyplane NoSuchPlane", "That skyplane doesn't exist.", [manager] { return !manager->isSkyPlaneEnabled(); }},
        {"skyplane pathnode", "Setting skyplane.",
         [manager] { return manager->isSkyPlaneEnabled() && !manager->isSkyBoxEnabled(); }},
        {"compositor Brightness maybe", "Unrecognized param: maybe", [] { return !BrightnessOn(); }},
        {"compositor Brightness", "Compositor enabled", [] { return BrightnessOn(); }},
        {"compositor Brightness false", "Compositor disabled", [] { return !BrightnessOn(); }},
        {"bloom on", "bloom on.", [] { return true; }},
        {"bloom", "Do you want bloom on or off?", [] { return true; }},
        {"motionblur off", "No longer used", [] { return true; }},
        {"gpuflush ON", "gpu flush on.", [] { return true; }},
        {"gpuflush off", "gpu flush off.", [] { return true; }},
        {"gpuflush", "Do you want gpu flush on or off?", [] { return true; }},
        {"attenuation 1", "*** This function probably will not have any effect", [] { return true; }},
    };
    // Some rows depend on earlier ones: "screenshot 11" must leave the 4 set before it, the second
    // "water" makes surface number 2, and the Brightness rows go from off to on and back.
    for (const auto& c : cases)
    {
        const std::string printed = First(Run(c.line));
        // The expected text is only the beginning of the line, since "Camera position:  x=" goes
        // on with numbers. An empty expectation therefore matches anything, and for rows such as
        // "water" and "fov 60" the effect is the real check.
        EXPECT_EQ(printed.substr(0, c.printed.size()), c.printed) << c.line;
        EXPECT_TRUE(c.effect()) << c.line;
    }
    OptionSystem::Get()->m_screenshotSizeMult = 1;

    // Two calls mark every point light twice.
    const size_t points = [&] {
        // Lights of other kinds are left out, since only point lights are marked. The comparison
        // gives a bool that is added as 0 or 1.
        size_t n = 0;
        for (Ogre::Light* light : m_world.Scene().GetCreatedLights())
            n += light->getType() == Ogre::Light::LT_POINT;
        return n;
    }();
    Run("drawlights");
    Run("drawlights");
    ASSERT_TRUE(manager->hasBillboardSet("CommandDrawLights"));
    // The second call adds to the same set instead of clearing it: with 3 point lights, two calls
    // give 6 billboards.
    EXPECT_EQ(manager->getBillboardSet("CommandDrawLights")->getNumBillboards(), static_cast<int>(2 * points));
    m_world.AcceptAsserts();
}

// Test objects are found again by the names they get in Ogre's scene manager, where a running
// number shows whether a new object replaced the old one or was added beside it.
TEST_F(ConsoleCommands, ObjectCommandsMakeTestObjectsAndToggleScreens)
{
    Ogre::SceneManager* manager = m_world.Scene().GetSceneManager();
    Ship* ship = m_world.PlayersShip();
    EXPECT_EQ(First(Run("billboard NoSuchMaterial")), "Unknown material");
    // With a single number the billboard is square, 50 by 50. Two numbers give width and height
    // separately, as the 20 by 30 one below shows.
    EXPECT_EQ(First(Run("billboard pathnode 50")), "Billboard created.");
    ASSERT_TRUE(manager->hasBillboardSet("Test Billboard 1"));
    Ogre::BillboardSet* set = manager->getBillboardSet("Test Billboard 1");
    EXPECT_FLOAT_EQ(set->getDefaultWidth(), 50.0f);
    EXPECT_FLOAT_EQ(set->getDefaultHeight(), 50.0f);
    ASSERT_NE(set->getParentSceneNode(), nullptr);
    EXPECT_EQ(set->getParentSceneNode()->getParentSceneNode(), ship->GetSceneNode()) << "it goes with the ship";
    // The position is relative to the ship: 100 ahead along negative z and a third of that
    // upwards.
    EXPECT_TRUE(set->getParentSceneNode()->getPosition().positionEquals(Ogre::Vector3(0.0f, 100.0f / 3.0f, -100.0f)));
    EXPECT_EQ(First(Run("billboard pathnode 20 30")), "Billboard created.");
    EXPECT_FALSE(manager->hasBillboardSet("Test Billboard 1")) << "a new one replaces the last";
    ASSERT_TRUE(manager->hasBillboardSet("Test Billboard 2"));
    EXPECT_FLOAT_EQ(manager->getBillboardSet("Test Billboard 2")->getDefaultHeight(), 30.0f);
    EXPECT_EQ(First(Run("billboard OFF")), "Billboard cleared");
    EXPECT_FALSE(manager->hasBillboardSet("Test Billboard 2"));

    EXPECT_EQ(First(Run("ribbontrail")).rfind("Ribbon trail added.", 0), 0u);
    ASSERT_TRUE(manager->hasRibbonTrail("Test Ribbon Trail"));
    EXPECT_EQ(manager->getRibbonTrail("Test Ribbon Trail")->getMaxChainElements(), 80u);

    const struct
    {
        std::string line;
        std::string printed;
    } refusals[] = {
        {"reload NoSuchThing", "Unknown resource."},
        {"reload pathnode", "Material reloaded"},
        {"reload", "Which resource do you wish to reload?"},
        {"attach cube bone", "That is not a mesh file."},
        {"attachparticle bone smoke", "Can't retrieve player."},
        {"decal pathnode", ""},
        {"screen NoSuchScreen", "Unrecognized UIScreenType"},
        {"screen", "Bad format.\nscreen <UIScreenType>"},
        {"particle", "Bad format."},
    };
    // The console splits its output at line breaks, so the expectation is cut at the first one:
    // "Bad format." is left of the text for "screen". Without a break, find gives npos and substr
    // keeps the whole text.
    for (const auto& r : refusals)
        EXPECT_EQ(First(Run(r.line)), r.printed.substr(0, r.printed.find('\n'))) << r.line;

    EXPECT_NE(First(Run("attach Cube1x1x1.MESH bone")), "That is not a mesh file.") << "the ending without case";
    // "screen" toggles, so the test does not assume whether help starts open. One call has to flip
    // the state and a second one has to bring it back.
    const bool shown = UISystem::Get()->IsScreenActive(UIScreen_Help);
    Run("screen help");
    EXPECT_NE(UISystem::Get()->IsScreenActive(UIScreen_Help), shown) << "the name without case";
    Run("screen Help");
    EXPECT_EQ(UISystem::Get()->IsScreenActive(UIScreen_Help), shown);
    // The switches on the controlled ship and the scene, by their effect
    // (the preloading last: it holds the screens back while it runs).
    const struct
    {
        std::string line;
        std::string printed;
        std::function<bool()> effect;
    } switches[] = {
        {"drawship off", "draw ship off.", [&] { return !ship->IsVisible() && ship->GetScene() == &m_world.Scene(); }},
        {"drawship maybe", "Do you want draw ship on or off?", [&] { return !ship->IsVisible(); }},
        {"drawship true", "draw ship on.", [&] { return ship->IsVisible(); }},
        {"scenenodes on", "SceneNodes will now be drawn.", [&] { return manager->getDisplaySceneNodes(); }},
        {"scenenode off", "SceneNodes will no longer be drawn.", [&] { return !manager->getDisplaySceneNodes(); }},
        {"material NoSuchMaterial", "Unknown material", [] { return true; }},
        {"material pathnode", "Setting material.",
         [&] { return ship->GetEntity()->getSubEntity(0)->getMaterialName() == "pathnode"; }},
        {"exportblendmap", "This command is only usable on a landscape.", [] { return true; }},
        {"preloadsceneassets", "Scene::StartPreloadSceneAssets() called.", [] { return true; }},
    };
    // Rows follow on from each other: "drawship maybe" is refused and must leave the ship hidden
    // by the row before. Hiding only affects drawing, and the ship stays in its scene.
    for (const auto& c : switches)
    {
        EXPECT_EQ(First(Run(c.line)), c.printed) << c.line;
        EXPECT_TRUE(c.effect()) << c.line;
    }

    m_world.AcceptAsserts();
}

// Takes one mission through its life: listed, assigned, refused a second assignment, solved and
// removed. Story flags are handled by the same command and belong to the person, not to the ship.
TEST_F(ConsoleCommands, MissionCommandsAssignSolveAndFlag)
{
    std::vector<std::string> lines = Run("Mission list");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Mission List:");
    EXPECT_EQ(lines[1], "none");

    // The mission is handed over to MissionSystem, which owns it from here on. The pointer that
    // comes back is good until RemoveMission at the end, so nothing may use it after that.
    Mission* mission =
        MissionSystem::Get()->RegisterMission(std::make_unique<Mission>(MissionType_SurveyPlanet, Faction_Zid));
    const std::string id = std::to_string(mission->GetMissionId());
    lines = Run("mission");
    ASSERT_EQ(lines.size(), 2u);
    // Only the id and the faction are fixed in the check. The rest of the line is the mission's
    // title, which is made from the mission's own data.
    EXPECT_EQ(lines[1].rfind("  [ID=" + id + "]: ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(" (Zid) "), std::string::npos) << lines[1];

    EXPECT_EQ(First(Run("Mission assign 999999")), "There is no mission with this MissionID");
    // The reply is not compared. What counts is that both sides agree: the mission names the pilot
    // as its assignee, and the pilot's own data lists the mission.
    Run("Mission assign " + id + " NOW");
    EXPECT_TRUE(mission->IsAssigned());
    EXPECT_EQ(mission->GetAssignedTo(), m_pilot->GetMID());
    EXPECT_TRUE(m_pilot->GetMissionData()->HasMission(mission->GetMissionId()));
    // "grant" leads to the same refusal as assigning again would, so the two words share the rule
    // that a mission is assigned once.
    EXPECT_EQ(First(Run("Mission grant " + id)), "This mission has already been assigned, and cannot be reassigned.");
    lines = Run("Mission solve " + id);
    ASSERT_EQ(lines.size(), 1u) << "assigned: no note";
    EXPECT_EQ(lines[0], MissionSystem::Get()->GetMissionTitle(mission) + " is now solved.");
    ASSERT_NE(mission->GetProgress(), nullptr);
    EXPECT_TRUE(mission->GetProgress()->IsSolved());
    EXPECT_EQ(First(Run("Mission solve")), "Solve which mission?");

    // The player's ship selected stands for the player.
    UISystem::Get()->GetScreen<UISelection>()->SetTarget(m_world.PlayersShip()->GetMID(), false);
    lines = Run("Mission flag");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "story flags for " + m_pilot->GetName());
    EXPECT_EQ(lines[1], "none.");
    EXPECT_EQ(First(Run("Mission flag NoSuchFlag")), "unknown story flag");
    // The name is looked up from the number, so the flag typed into the console and the flag 1
    // queried afterwards are the same one, whatever it is called.
    const std::string flag = EnumMap::GetEnumName(EnumMap::StoryFlag, 1);
    EXPECT_EQ(First(Run("Mission flag " + flag)), "Story flag \"" + flag + "\" added to: " + m_pilot->GetName());
    EXPECT_TRUE(m_pilot->GetMissionData()->HasStoryFlag(1));
    UISystem::Get()->GetScreen<UISelection>()->SetTarget(0, false);
    EXPECT_EQ(First(Run("Mission flag")), "story flags for " + m_pilot->GetName()) << "the camera's ship then";
    MissionSystem::Get()->RemoveMission(mission->GetMissionId());
    m_world.AcceptAsserts();
}

// These read-outs print internal state, so the checks look at headings, line counts and single
// fields. Where a command needs a person or a landscape, it is first tried without one to see the
// refusal.
TEST_F(ConsoleCommands, InspectionCommandsPrintTheNewsTheInvasionFleetsAndStatistics)
{
    // Counted before the command, because the list has one line for each item under its heading:
    // with 4 items, 5 lines are expected.
    const size_t news = static_cast<size_t>(NewsSystem::Get()->GetNewsCount());
    std::vector<std::string> lines = Run("news");
    ASSERT_EQ(lines.size(), news + 1);
    EXPECT_EQ(lines[0], "News History:");

    lines = Run("invasion");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Space Invasion:");
    // A start time of -1 means that the invasion has not begun, which the query below confirms.
    // After "invasion Begin" the field must show something else; the exact time is left open.
    EXPECT_EQ(lines[1], "  m_tmInvasionBegan = -1");
    EXPECT_FALSE(AlienInvasionSystem::Get()->HasInvasionBegun());
    lines = Run("invasion Begin");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Alien invasion will now begin.");
    EXPECT_TRUE(AlienInvasionSystem::Get()->HasInvasionBegun());
    EXPECT_EQ(lines[1], "Space Invasion:");
    EXPECT_NE(lines[2], "  m_tmInvasionBegan = -1");
    // The invaded planet's faction is the one the invasion keeps, here with
    // no planet to read one from.
    AlienInvasionSystem::Get()->LoadState(ParseElement(
        "<AlienInvasionSystem><m_eInvadedPlanetFaction>Zid</m_eInvadedPlanetFaction></AlienInvasionSystem>"));
    lines = Run("invasion");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  m_eInvadedPlanetFaction = Zid"), lines.end());

    lines = Run("fleet");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], std::string(101, '-'));
    EXPECT_EQ(lines[2].rfind("FID  NAME", 0), 0u) << lines[2];
    // A word that is no number ends in the same refusal as the id 0, so no fleet can have the id
    // 0.
    EXPECT_EQ(First(Run("fleet 0")), "Invalid FleetID");
    EXPECT_EQ(First(Run("fleet abc")), "Invalid FleetID");
    EXPECT_EQ(First(Run("planetbattle 3 2 Zid Pirate")), "This command can only be used on a landscape.");

    lines = Run("stats");
    EXPECT_EQ(lines.size(), 13u);
    EXPECT_EQ(First(Run("achievement has Anything")), "false");
    EXPECT_EQ(First(Run("achievement set")), "achievement list");

    EXPECT_EQ(First(Run("knowledge")), "Invalid selection.  You must select a person.") << "the camera's ship";
    // A person standing in the scene.
    Run("person \"zid pilot\"");
    Person* person = nullptr;
    // A person made by the console is named with the template's name and a number directly after
    // it, "zid pilot1", whereas ships get a space and a hash sign before theirs.
    for (const auto& entry : m_world.Scene().GetMobiles())
        if (entry.second->GetName() == "zid pilot1")
            person = static_cast<Person*>(entry.second);
    ASSERT_NE(person, nullptr);
    UISystem::Get()->GetScreen<UISelection>()->SetTarget(person->GetMID(), false);
    EXPECT_EQ(First(Run("knowledge")), "Knowledge of zid pilot1");
    // The first three numbers are the camera's offset and the fourth a rotation. Both are kept in
    // the conversation data of the selected person, where the next lines read them.
    EXPECT_EQ(First(Run("faceview 1 2 3 45")), "Testing new camera offset.");
    EXPECT_EQ(person->GetConversationData()->GetFaceViewCameraOffset(), Ogre::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(person->GetConversationData()->GetFaceViewRotation(), 45.0f);
    UISystem::Get()->GetScreen<UISelection>()->SetTarget(0, false);
    EXPECT_EQ(First(Run("faceview 1 2")), "Invalid argument.");
    lines = Run("watchcam print");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "You need to activate the WatchCam first.");
    m_world.AcceptAsserts();
}

// Guards the registry as a whole. Adding or removing a command changes the counts below, so they
// have to be kept in step with it.
TEST_F(ConsoleCommands, HelpListsEveryCommandInByteOrder)
{
    const std::vector<std::string> lines = Run("HELP");
    ASSERT_EQ(lines.size(), 144u) << "the heading and 143 names";
    EXPECT_EQ(lines[0], "Command list:");
    // Byte order is not alphabetical order: the question mark (63) comes before capitals, and
    // capitals before small letters. "MID" precedes "Mission" because a capital I (73) is less
    // than a small i (105).
    const std::vector<std::string> first = {"?", "MID", "Mission", "achievement", "activity", "addcred"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 7), first);
    // The heading is left out of the sorted range, since it is no command name and would break the
    // order.
    EXPECT_TRUE(std::is_sorted(lines.begin() + 1, lines.end()));
    const auto at = [&lines](const std::string& name) { return std::find(lines.begin(), lines.end(), name); };
    // A name that is the beginning of another comes first. For "install" and "intro" the third
    // letter decides, s before t.
    EXPECT_LT(at("command"), at("commands"));
    EXPECT_LT(at("install"), at("intro"));
    // A name with a wildcard runs the first command it matches in that order, so the reply is the
    // usage text of "hangar". A new command sorted before it with the same first letter would
    // change this result.
    EXPECT_EQ(First(Run("h*")), "hangar <open|close>") << "\"hangar\" comes before \"help\"";
}

// The watch camera takes over both the view and the input. The test follows it through all of
// that: the operator, the node the camera hangs on, and the controller that has the input before
// and after.
TEST_F(ConsoleCommands, TheWatchCameraFollowsTheSelectionAndGivesControlBack)
{
    Ship* ship = m_world.PlayersShip();
    EXPECT_EQ(First(Run("watchcam")), "You must select a Mobile to focus the WatchCam on.");
    UISystem::Get()->GetScreen<UISelection>()->SetTarget(ship->GetMID(), false);
    EXPECT_EQ(Run("watchcam noinherit"), std::vector<std::string>{});
    // Asked for after the command, because "watchcam" makes another operator the current one. Its
    // type is asserted before anything else is read from it.
    CameraOperator* op = CameraSystem::Get()->GetCurrentOperator();
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->GetType(), CameraOperator_Watch);
    EXPECT_EQ(op->GetAttachedMID(), ship->GetMID());
    // The camera hangs on a pivot node under the ship's.
    Ogre::SceneNode* cameraNode = CameraSystem::Get()->GetCamera()->getParentSceneNode();
    ASSERT_NE(cameraNode, nullptr);
    ASSERT_NE(cameraNode->getParentSceneNode(), nullptr);
    // Without inherited orientation the pivot goes along with the ship but does not turn with it,
    // so the view stays steady while the ship rolls.
    EXPECT_FALSE(cameraNode->getParentSceneNode()->getInheritOrientation()) << "noinherit";
    EXPECT_EQ(InputSystem::Get()->GetActiveControllerKind(), InputSystem::ControllerWatchCam);
    EXPECT_EQ(First(Run("watchcam NoSuchSequence")), "Unrecognized camera sequence.");
    EXPECT_FALSE(Run("watchcam print").empty());
    // The selection is cleared first, so "watchcam off" has to find its way back to the pilot's
    // ship without any help from it.
    UISystem::Get()->GetScreen<UISelection>()->SetTarget(0, false);
    EXPECT_EQ(First(Run("watchcam off")), "WatchCam off.");
    EXPECT_EQ(InputSystem::Get()->GetControlledMID(), ship->GetMID()) << "the pilot sits in his ship";
    EXPECT_NE(InputSystem::Get()->GetActiveControllerKind(), InputSystem::ControllerWatchCam);
    m_world.AcceptAsserts();
}

// Places are measured against the player's ship, along the direction it faces. Objects are looked
// up by name, because the commands do not hand back a MID.
TEST_F(ConsoleCommands, SpawningCommandsPutTheirObjectsAheadAndRemovalCommandsTakeThemAway)
{
    Ship* own = m_world.PlayersShip();
    // Negative z is forward in Ogre, so the ship's orientation applied to it gives the direction
    // the ship faces, with a length of one.
    const Ogre::Vector3 facing = own->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    // Returns null when no mobile in the scene has the name, so each use is followed by an
    // assertion before the pointer is read.
    const auto named = [&](const std::string& name) -> Mobile* {
        for (const auto& entry : m_world.Scene().GetMobiles())
            if (entry.second->GetName() == name)
                return entry.second;
        return nullptr;
    };
    const auto ahead = [&](const Mobile* mobile) {
        // The dot product with a unit vector gives the distance along the facing and ignores any
        // sideways shift: a ship 500 ahead and 30 to the side gives 500, one behind gives a
        // negative number.
        return (mobile->GetPosition() - own->GetPosition()).dotProduct(facing);
    };

    // A fighter of each side, 500 to 1000 ahead of the player's ship, its
    // pilot aboard and both of the side's faction.
    const bool human = own->GetFaction() == Faction_DadeRuvizuz;
    // Names and factions swap with the player's side. For a Dade Ruvizuz player the enemy is
    // "Scary Alien 1" and the friend "Friendly Human 1"; for any other player it is the other way
    // round.
    const struct
    {
        const char* line;
        const char* printed;
        const char* name;
        int faction;
    } fighters[] = {
        {"enemy", "Enemy created.", human ? "Scary Alien 1" : "Friendly Human 1",
         human ? Faction_ZozarOvizo : Faction_DadeRuvizuz},
        {"friend", "Friend created.", human ? "Friendly Human 1" : "Scary Alien 1", own->GetFaction()},
    };
    for (const auto& f : fighters)
    {
        EXPECT_EQ(First(Run(f.line)), f.printed);
        Mobile* fighter = named(f.name);
        ASSERT_NE(fighter, nullptr) << f.line;
        // The range is 500 to 1000, with one unit of slack at either end for rounding.
        EXPECT_GE(ahead(fighter), 499.0f) << f.line;
        EXPECT_LE(ahead(fighter), 1001.0f) << f.line;
        EXPECT_EQ(fighter->GetFaction(), f.faction) << f.line;
        // The ship keeps its pilot as a MID and not as a pointer, so the person is looked up in
        // the universe. Its parent must be the fighter, which shows that it sits aboard.
        const Mobile* pilot = UniverseSystem::Get()->GetMobile(static_cast<Ship*>(fighter)->GetPilotMID());
        ASSERT_NE(pilot, nullptr) << f.line;
        EXPECT_EQ(pilot->GetParent(), fighter) << f.line;
        EXPECT_EQ(pilot->GetFaction(), f.faction) << f.line;
    }

    // A ship of a template 500 ahead of the camera's ship, a person 50 ahead
    // and 2 up.
    EXPECT_EQ(First(Run("ship \"zozar ovizo fighter\"")), "");
    Mobile* ship = named("zozar ovizo fighter #1");
    ASSERT_NE(ship, nullptr);
    EXPECT_NEAR(ahead(ship), 500.0f, 0.5f);
    Run("person \"zid pilot\"");
    Mobile* person = named("zid pilot1");
    ASSERT_NE(person, nullptr);
    EXPECT_TRUE(
        person->GetPosition().positionEquals(own->GetPosition() + facing * 50.0f + Ogre::Vector3(0, 2, 0), 0.01f));

    // Kill by name, delete by MID; the refusals name what they miss.
    EXPECT_EQ(First(Run("kill \"zid pilot1\"")), "zid pilot1 has been killed.");
    // Killing only takes the health away; the person is still there, which is why its data can be
    // read after the command.
    EXPECT_LE(person->GetHealthData()->m_health, 0.0f);
    EXPECT_EQ(First(Run("delete " + std::to_string(ship->GetMID()))), "Deleting zozar ovizo fighter #1");
    // The ship is queued for deletion and not freed at once, so the pointer is still good for this
    // check.
    EXPECT_TRUE(ship->IsDeleteQueued());
    // A word that is no number is taken as a person's name. The refusal is followed by the
    // command's usage, which makes five lines in all.
    const std::vector<std::string> missing = Run("delete NoSuchPerson");
    ASSERT_EQ(missing.size(), 5u);
    EXPECT_EQ(missing[0], "That person does not exist.");
    EXPECT_EQ(missing[1], "Supported commands:");
    const struct
    {
        const char* line;
        const char* printed;
    } refusals[] = {
        {"kill 999999", "Failed lookup on MID:999999"},
        {"delete 999999", "That MID does not exist."},
        {"flier NoSuchFlier", "That Flier template does not exist."},
        {"person NoSuchPerson", "That person template does not exist."},
        {"ship NoSuchShip", "That ship template does not exist."},
        {"building Extractor", "Failed - there is no player!"},
        {"troops 0", "Invalid TroopInvasionForceID"},
    };
    // Compared up to the length of the expected text, so a reply that goes on after it is accepted
    // as well.
    for (const auto& r : refusals)
        EXPECT_EQ(First(Run(r.line)).substr(0, std::string(r.printed).size()), r.printed) << r.line;
    const std::vector<std::string> colony = Run("colony");
    ASSERT_EQ(colony.size(), 2u);
    EXPECT_EQ(colony[1], "Only usable on a landscape.");
    m_world.AcceptAsserts();
}

// The piece forms of "turret" move the pieces of the last turret made, the
// marker form puts one white marker on a barrel (the last marker replacing
// the one before), and the refusals move nothing.
TEST_F(ConsoleCommands, TurretPiecesOfTheLastTurretMoveAndABarrelGetsOneMarker)
{
    // The fixture does not load the turret templates, so the command would not know "colony twin
    // turret" without this.
    TurretFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("turret.xml"), "turrets"));
    EXPECT_EQ(First(Run("turret \"colony twin turret\"")), "Turret created");
    Turret* turret = nullptr;
    // Found by its type, because the name ends in a number that is not known beforehand. The
    // name's beginning is checked afterwards.
    for (const auto& entry : m_world.Scene().GetMobiles())
        if (entry.second->IsMobileType(MobileType_Turret))
            turret = static_cast<Turret*>(entry.second);
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->GetName().rfind("Created Turret ", 0), 0u) << turret->GetName();
    const Ship* own = m_world.PlayersShip();
    const Ogre::Vector3 facing = own->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_NEAR((turret->GetPosition() - own->GetPosition()).dotProduct(facing), 40.0f, 0.5f);
    ASSERT_TRUE(turret->GetSwivelNode() && turret->GetLiftNode() && turret->GetBarrelNode(0) &&
                turret->GetBarrelNode(1));

    const struct
    {
        const char* line;
        const char* printed;
        Ogre::SceneNode* node;
        Ogre::Vector3 at;
    } pieces[] = {
        {"turret swivel 1 2 3", "Adjusting swivel offset.", turret->GetSwivelNode(), {1, 2, 3}},
        {"turret L 0 4 0", "Adjusting lift offset.", turret->GetLiftNode(), {0, 4, 0}},
        {"turret barrel1 0.5 0 1", "Adjusting barrel offset.", turret->GetBarrelNode(1), {0.5f, 0, 1}},
    };
    // The piece may be shortened to its first letter, in either case, as "L" for the lift shows.
    // The digit of a barrel counts from zero, so barrel1 is the second one.
    for (const auto& p : pieces)
    {
        EXPECT_EQ(First(Run(p.line)), p.printed) << p.line;
        EXPECT_EQ(p.node->getPosition(), p.at) << p.line;
    }
    // Copied by value before the refusals. The two barrel lines among them name (9, 9, 9), which
    // would be seen at once if one of them moved this barrel.
    const Ogre::Vector3 barrel0 = turret->GetBarrelNode(0)->getPosition();
    const struct
    {
        const char* line;
        const char* printed;
    } refusals[] = {
        {"turret barrel 9 9 9", "You must indicate which barrel you want to offset."},
        {"turret barrel2 9 9 9", "You must indicate which barrel you want to offset."},
        {"turret marker 9 9 9", "You must indicate which barrel marker you want to offset."},
        {"turret x 9 9 9", "Unknown turret piece.  Specify <s>wivel, <l>ift, <b>arrel, or barrel head <m>arker."},
        {"turret swivel 9", "Bad format."},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(First(Run(r.line)), r.printed) << r.line;
    EXPECT_EQ(turret->GetBarrelNode(0)->getPosition(), barrel0) << "a refusal moves nothing";
    EXPECT_EQ(turret->GetSwivelNode()->getPosition(), Ogre::Vector3(1, 2, 3)) << "a refusal moves nothing";

    // The first marker goes on barrel 0 and the second on barrel 1. There is just one billboard
    // set for both, so afterwards it must hang on barrel 1 and hold a single billboard.
    Run("turret marker0 0 0 3");
    Run("turret Marker1 0 0 5");
    Ogre::SceneManager* manager = m_world.Scene().GetSceneManager();
    ASSERT_TRUE(manager->hasBillboardSet("Cannon Head Marker"));
    Ogre::BillboardSet* marker = manager->getBillboardSet("Cannon Head Marker");
    EXPECT_EQ(marker->getParentSceneNode(), turret->GetBarrelNode(1)) << "the last marker replaced the first";
    ASSERT_EQ(marker->getNumBillboards(), 1u);
    // The position is within the barrel's own node, so (0, 0, 5) lies 5 along the barrel's z axis
    // and moves with the barrel.
    EXPECT_EQ(marker->getBillboard(0)->getPosition(), Ogre::Vector3(0, 0, 5));
    EXPECT_EQ(marker->getBillboard(0)->getColour(), Ogre::ColourValue::White);
    EXPECT_EQ(marker->getMaterialName(), "pathnode");
    EXPECT_EQ(marker->getDefaultWidth(), 5.0f);
    EXPECT_EQ(marker->getDefaultHeight(), 5.0f);
    EXPECT_EQ(turret->GetBarrelNode(1)->getPosition(), Ogre::Vector3(0.5f, 0, 1)) << "the marker moves no piece";
}

// "troops" lists every troop invasion force in id order, and one in detail
// by its id with its target and members.
TEST_F(ConsoleCommands, TroopsListTheInvasionForcesAndOneInDetail)
{
    auto* planet = new Planet();
    planet->LoadXML(
        ParseElement("<planet><name>Kesh</name><MID>600</MID><planet_type>rocky</planet_type>"
                     "<planet_size_type>small planet</planet_size_type><space_material>none</space_material>"
                     "<galaxy_view_material>none</galaxy_view_material><resource_extraction_rate>1"
                     "</resource_extraction_rate><surface_gravity>1</surface_gravity><surface_temp>20"
                     "</surface_temp></planet>"));
    PutInScene(m_world.Scene(), planet);
    DropShipSystem* drops = DropShipSystem::Get();
    // CreateTroopInvasionForce returns an id, which is turned into the object here. The ids are
    // read back from the objects later instead of being assumed to start at a certain number.
    TroopInvasionForce* first = drops->GetTroopInvasionForce(drops->CreateTroopInvasionForce(0, Faction_Zid));
    TroopInvasionForce* second = drops->GetTroopInvasionForce(drops->CreateTroopInvasionForce(0, Faction_Pirate));
    ASSERT_TRUE(first && second);
    for (MID troop : {MID(301), MID(302), MID(303)})
        first->AddTroop(troop);
    first->SetTargetPlanetMID(planet->GetMID());
    // A value with a half tells two formats apart: the list prints 12.5, while the detailed view
    // cuts it to 12.
    first->SetDisembarkTime(12.5f);
    const std::string a = std::to_string(first->GetId());
    const std::string b = std::to_string(second->GetId());
    // Pads a text with spaces to the width, but leaves a longer one whole: "7" in a field of 5
    // gets four spaces, while a text of 8 letters keeps all of them.
    const auto field = [](std::string text, size_t width) {
        text.resize(std::max(text.size(), width), ' ');
        return text;
    };

    for (const char* line : {"troops", "troop LIST"})
    {
        const std::vector<std::string> listed = Run(line);
        ASSERT_GE(listed.size(), 2u) << line;
        EXPECT_EQ(listed[0], field(a, 5) + field("unknown", 20) + " num=3  disembark=12.5 target=Kesh") << line;
        // The second force has neither members, time nor target: its time shows as -1, and the
        // line ends after two spaces where the first one names its planet.
        EXPECT_EQ(listed[1], field(b, 5) + field("unknown", 20) + " num=0  disembark=-1  ") << line;
    }
    const std::vector<std::string> detail = Run("troops " + a);
    const auto tid =
        std::find_if(detail.begin(), detail.end(), [](const std::string& text) { return text.rfind("TID ", 0) == 0; });
    ASSERT_NE(tid, detail.end());
    // "  Target MID:" is 13 characters long and is padded to 18, so five spaces stand before the
    // 600.
    EXPECT_EQ(*tid,
              "TID " + a + "  Disembark Time: 12" + field("  Target MID:", 18) + "600  Kesh . Velmora  Members: 3");
    // The members follow on the next line. Moving one on from tid is valid because it was shown
    // above not to be the end.
    ASSERT_NE(tid + 1, detail.end());
    EXPECT_EQ(*(tid + 1), "301, 302, 303");
    // A typed id without a force is refused without an assertion.
    EXPECT_EQ(First(Run("troops 99")), "Invalid TroopInvasionForceID");
}

// "timeline" reveals the story's time line of the faction its word names (a
// pattern without case, the four great factions tried in turn), or alone
// every time line the loading screen shows.
TEST_F(ConsoleCommands, TimelineRevealsTheNamedFactionsTimeLineOrAll)
{
    StorySystem* story = StorySystem::Get();
    story->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("story.xml"), "StorySystem"));
    const int factions[] = {Faction_ZozarOvizo, Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid, Faction_Alien};
    // Each faction must have something left to reveal at the start. Otherwise it would be missing
    // from the lists below without any command having done it.
    for (int faction : factions)
        ASSERT_TRUE(story->HasUnshownTimeLineEntry(faction)) << faction;
    // Lists the factions with hidden entries in the order of the table. The list shrinks from five
    // to four after "zozar*", to three after the Dade Ruvizuz line, stays so for the unknown name,
    // and is empty at the end.
    const auto unshown = [&]() {
        std::vector<int> left;
        for (int faction : factions)
            if (story->HasUnshownTimeLineEntry(faction))
                left.push_back(faction);
        return left;
    };
    EXPECT_EQ(First(Run("timeline zozar*")), "Zozar Ovizo events revealed.");
    EXPECT_EQ(unshown(), (std::vector<int>{Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid, Faction_Alien}));
    EXPECT_EQ(First(Run("timeline \"dade ruvizuz\"")), "Dade Ruvizuz events revealed.");
    EXPECT_EQ(First(Run("timeline Nobody")), "Unrecognized faction.");
    EXPECT_EQ(unshown(), (std::vector<int>{Faction_Ostravine, Faction_Zid, Faction_Alien}));
    EXPECT_EQ(First(Run("timeline")), "All timeline events in UITimeLine are now revealed.");
    EXPECT_TRUE(unshown().empty());
    // The story is shared, so the revealed entries must not carry over into other tests.
    story->Reset();
}

// "planet" sets the player's ship down on the named landscape at its landing
// spot, landing; "stellar" takes it from there into the named star system at
// the origin, no longer landing, watched and controlled with its pilot
// aboard.
TEST_F(ConsoleCommands, TravelFormsSetTheShipOnAPlanetAndTakeItIntoAStarSystem)
{
    TempDir dir;
    UniverseSystem* universe = UniverseSystem::Get();
    // A universe with just one star system and one landscape is written to a temporary folder and
    // loaded, so the names typed below refer to places that the test fully controls.
    universe->LoadUniverse(dir.Write("universe.xml", "<universe><stellar><name>Ashkar</name></stellar>"
                                                     "<landscape><name>Ashkar Minor</name></landscape></universe>"));
    m_world.AcceptAsserts();  // the landscape's own file is not in this world
    Stellar* ashkar = universe->GetStellar("Ashkar", true);
    Landscape* minor = universe->GetLandscape("Ashkar Minor", true);
    ASSERT_TRUE(ashkar && minor);
    Ship* ship = m_world.PlayersShip();

    EXPECT_EQ(First(Run("planet Nowhere")), "Unrecognized Landscape:  Nowhere");
    // A refused line must leave the ship where it is. The same check follows the second refusal,
    // for a landscape that exists while its planet does not.
    EXPECT_EQ(ship->GetOwnScene(), &m_world.Scene());
    // A surface whose planet the game does not hold is refused: there would
    // be no planet to take off for.
    EXPECT_EQ(First(Run("planet \"Ashkar Minor\"")), "The planet Ashkar Minor is not in this game.");
    EXPECT_EQ(ship->GetOwnScene(), &m_world.Scene());
    auto* planet = new Planet();
    planet->LoadXML(ParseElement("<planet><name>Ashkar Minor</name><MID>7001</MID></planet>"));
    // Entering the planet into the star system is the only thing that changes between the refused
    // line and the one that now works.
    SceneSystem::Get()->EnterScene(planet, ashkar, Ogre::Vector3(0.0f, 0.0f, -200000.0f));
    EXPECT_TRUE(Run("planet \"Ashkar Minor\"").empty());
    EXPECT_EQ(ship->GetOwnScene(), minor);
    EXPECT_EQ(ship->GetPosition(), minor->GetLandingPosition());
    EXPECT_TRUE(ship->IsLanding());
    EXPECT_EQ(m_pilot->GetParent(), ship);

    // The watched ship's new place waits to be switched to, and typing waits
    // with it: the next line goes straight to the console.
    const size_t printed = ConsoleSystem::Get()->GetOutput().size();
    // The words are passed already split, as the console would do with a typed line. The name is
    // in small letters here although the star system is called "Ashkar".
    ConsoleSystem::Get()->ExecuteCommand({"stellar", "ashkar"});
    EXPECT_EQ(ConsoleSystem::Get()->GetOutput().size(), printed);
    EXPECT_EQ(ship->GetOwnScene(), ashkar);
    EXPECT_EQ(ship->GetPosition(), Ogre::Vector3::ZERO);
    EXPECT_TRUE(ship->GetOrientation().equals(Ogre::Quaternion::IDENTITY, Ogre::Degree(0.01f)));
    EXPECT_FALSE(ship->IsLanding());
    EXPECT_EQ(m_pilot->GetParent(), ship);
    EXPECT_TRUE(CameraSystem::Get()->IsWatchingMID(ship->GetMID()));
    EXPECT_EQ(InputSystem::Get()->GetControlledMID(), ship->GetMID());

    // Back into the world's own star system for its end.
    SceneSystem::Get()->EnterScene(ship, &m_world.Scene(), Ogre::Vector3::ZERO);
    // The planet is taken out of the star system before it is freed, so that the scene holds no
    // pointer to it. The ship has left for its old scene by then.
    TakeFromScene(*ashkar, planet);
    delete planet;
    m_world.AcceptAsserts();
}

// "fleet" lists the fleets in a table and shows one in detail: the labels in
// a field of 18 and the MIDs in one of 7, each MID followed by where its
// object is, the target's flags, and the members counted per place. The name
// is read in English after the home base, in another language as "Fleet"
// and the home base.
TEST_F(ConsoleCommands, FleetListsTheFleetsAndShowsOneInDetail)
{
    FleetSystem* fleets = FleetSystem::Get();
    // Starts from an empty list, since the table printed later would also show fleets left over
    // from elsewhere.
    fleets->ResetState();
    std::vector<Ship*> ships;
    const auto addShip = [this, &ships](const std::string& name, const Ogre::Vector3& at) {
        Ship* ship = ShipFactory::Get()->InstantiateNamed("scout", name);
        SceneSystem::Get()->EnterScene(ship, &m_world.Scene(), at);
        ships.push_back(ship);
        return ship;
    };
    Ship* home = addShip("Kestrel Base", Ogre::Vector3(0.0f, 0.0f, -500.0f));
    // The fractions are there to show how coordinates are printed: 100.4 and -20.6 appear as 100
    // and -20, cut towards zero. Rounding would have given -21.
    Ship* lead = addShip("Kestrel One", Ogre::Vector3(100.4f, -20.6f, 7.0f));
    Ship* wing = addShip("Kestrel Two", Ogre::Vector3(-100.0f, 0.0f, 0.0f));
    Fleet* fleet = fleets->FindFleet(fleets->CreateFleet(home->GetMID()));
    ASSERT_NE(fleet, nullptr);
    fleets->BindToFleet(fleet, lead);
    fleets->BindToFleet(fleet, wing);
    fleets->SetLeadShip(lead, fleet->GetId());
    // Chosen with a fraction for the same reason: both views print 125, where rounding would print
    // 126.
    fleet->SetLaunchTime(125.7f);
    fleet->SetTarget(m_world.PlayersShip()->GetMID());
    // Marks the target as destroyed with the lead ship as the one that did it. This produces the
    // two flags in brackets after the target's name.
    fleet->SetTargetDestroyed(lead->GetMID(), true);
    // Pads the MID to seven characters and never cuts it, so a MID of more than seven digits would
    // push the rest of the line to the right.
    const auto mid = [](const Mobile* mobile) {
        std::string text = std::to_string(mobile->GetMID());
        text.resize(std::max<size_t>(text.size(), 7), ' ');
        return text;
    };
    OptionSystem* options = OptionSystem::Get();
    const std::string language = options->m_language;

    // Another language changes just the order of the fleet's name, "Fleet Kestrel Base". The
    // labels expected below stay in English.
    options->m_language = "French";
    const std::vector<std::string> shown = Run("fleet " + std::to_string(fleet->GetId()));
    const std::vector<std::string> expected = {
        "FID " + std::to_string(fleet->GetId()) + ": Fleet Kestrel Base",
        "  Activity:       -",
        "  Launch Time:    125",
        "  Target MID:     " + mid(m_world.PlayersShip()) + m_world.PlayersShip()->GetName() +
            " . Velmora [destroyed] [present for destruction]",
        "  Home Base MID:  " + mid(home) + "Kestrel Base . Velmora",
        "  Lead Ship MID:  " + mid(lead) + "Kestrel One . Velmora  (x=100 y=-20 z=7)",
        "  Next Stellar:   -",
        "  Members:        2",
        "  . 2 in Velmora",
    };
    const auto first = std::find(shown.begin(), shown.end(), expected[0]);
    ASSERT_NE(first, shown.end()) << (shown.empty() ? "" : shown[0]);
    EXPECT_EQ(std::vector<std::string>(first, std::min(first + 9, shown.end())), expected);

    options->m_language = "english";
    const std::vector<std::string> listed = Run("fleet");
    // The row is put together from the widths of the table: 5 for the id, 35 for the name and 40
    // for the place of the lead ship, with the activity and the launch time between them.
    std::string row = std::to_string(fleet->GetId());
    row.resize(5, ' ');
    std::string name = "Kestrel Base Fleet";
    name.resize(35, ' ');
    std::string where = "Kestrel One . Velmora";
    where.resize(40, ' ');
    EXPECT_NE(std::find(listed.begin(), listed.end(), row + name + "-                125     " + where), listed.end())
        << (listed.size() > 4 ? listed[4] : "");
    EXPECT_EQ(First(Run("fleet 0")), "Invalid FleetID");

    // A home base named by a text id: the fleet reads as the game names it.
    TextDirectory::Get()->LoadXML(ParseElement("<text><ID>KESTREL_HAVEN</ID><english>Kestrel Haven</english></text>"));
    // The name is now the id of a text entry, so a correct fleet name needs a lookup first:
    // "KESTREL_HAVEN" becomes "Kestrel Haven", and the word "Fleet" is added after it.
    home->SetName("KESTREL_HAVEN");
    const std::vector<std::string> renamed = Run("fleet " + std::to_string(fleet->GetId()));
    EXPECT_NE(std::find(renamed.begin(), renamed.end(),
                        "FID " + std::to_string(fleet->GetId()) + ": " + GetFleetName(*fleet)),
              renamed.end());
    EXPECT_EQ(GetFleetName(*fleet), "Kestrel Haven Fleet");
    home->SetName("Kestrel Base");
    // The test has switched the language twice, so the option is set back to what it was at the
    // start.
    options->m_language = language;

    // Same order as for any fleet test: the fleets first, then each ship out of the scene, and
    // only then its memory.
    fleets->ResetState();
    for (Ship* ship : ships)
    {
        ship->RemoveFromScene();
        TakeFromScene(m_world.Scene(), ship);
        delete ship;
    }
    m_world.AcceptAsserts();
}

// "particle" starts an effect of the script in front of the camera's ship,
// its bounding radius times the multiplier ahead, on a node of its own.
TEST_F(ConsoleCommands, ParticleStartsAnEffectAheadOfTheCamerasShip)
{
    Ship* own = m_world.PlayersShip();
    EXPECT_EQ(First(Run("particle pu_PlasmaRing 2")), "pu_PlasmaRing successfully created.");
    Ogre::SceneManager* manager = m_world.Scene().GetSceneManager();
    ASSERT_TRUE(manager->hasSceneNode("Particle Effect0"));
    const Ogre::SceneNode* node = manager->getSceneNode("Particle Effect0");
    // With a bounding radius of 30 and the multiplier 2 the effect starts 60 ahead of the ship's
    // centre, along the direction it faces.
    const Ogre::Vector3 ahead =
        own->GetPosition() + own->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z * own->GetBoundingRadius() * 2.0f;
    EXPECT_TRUE(node->getPosition().positionEquals(ahead, 0.01f)) << node->getPosition();
    // The node carries the particle system and nothing else. It is placed by world position, so it
    // is no child of the ship.
    EXPECT_EQ(node->numAttachedObjects(), 1u);
}

// "station" docks the player's ship in the named station's free berth kept
// for the player, on the berth's place and facing; with no such berth free
// it says so.
TEST_F(ConsoleCommands, StationDocksTheShipInAFreeBerthKeptForThePlayer)
{
    // The station lives on the stack and is only lent to the universe. It has to be unregistered
    // before the test ends, or the universe would keep a pointer to a destroyed object.
    Station hangar;
    hangar.SetName("Velmora Station");
    DockSpot other;
    other.m_name = "Bay 1";
    other.m_type = MobileType_Ship;
    // The copy takes over the ship type from the first berth; only the name, the reservation and
    // the place differ.
    DockSpot kept = other;
    kept.m_name = "Bay 2";
    kept.m_reservedForPlayer = true;
    kept.m_shipPosition = Ogre::Vector3(5.0f, 1.0f, 9.0f);
    kept.m_shipOrientation = Ogre::Quaternion(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_Y);
    // The ordinary berth stands first in the list and is free as well, so a search that ignored
    // the reservation would pick "Bay 1" and fail the checks below.
    hangar.GetDockSpots() = {other, kept};
    UniverseSystem::Get()->AddDynamicStation(&hangar);
    Ship* ship = m_world.PlayersShip();
    // The pilot and the ship are registered as the player's own, so that the station is entered as
    // the player and the reserved berth applies. The MIDs are set back to 0 at the end.
    IntroSystem::Get()->SetPlayerMIDs(m_pilot->GetMID(), ship->GetMID());

    EXPECT_EQ(First(Run("station Nowhere")), "Invalid station.");
    EXPECT_EQ(ship->GetOwnScene(), &m_world.Scene());
    EXPECT_TRUE(Run("station \"velmora station\"").empty());
    EXPECT_EQ(ship->GetOwnScene(), &hangar);
    EXPECT_EQ(ship->GetPosition(), kept.m_shipPosition);
    EXPECT_TRUE(ship->GetOrientation().equals(kept.m_shipOrientation, Ogre::Degree(0.5f))) << ship->GetOrientation();
    EXPECT_EQ(hangar.GetDockSpotOccupant("Bay 2"), ship->GetMID());
    EXPECT_EQ(hangar.GetDockSpotOccupant("Bay 1"), MID(0));
    EXPECT_EQ(m_pilot->GetParent(), ship);

    // The place switch waits: the next line goes straight to the console.
    ConsoleSystem::Get()->ExecuteCommand({"station", "Velmora Station"});
    // The ship itself now occupies "Bay 2". "Bay 1" is still free but not kept for the player, so
    // nothing is left for a second docking.
    EXPECT_EQ(ConsoleSystem::Get()->GetOutput().back(), "No dockspot available.");

    // Back into the world's own star system for its end.
    SceneSystem::Get()->EnterScene(ship, &m_world.Scene(), Ogre::Vector3::ZERO);
    // The ship has gone back to the star system before this, so the station is empty when it is
    // taken from the universe and destroyed.
    UniverseSystem::Get()->RemoveDynamicStation(&hangar);
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    m_world.AcceptAsserts();
}

// "story" begins the dream of the named planet: its creature enters the
// dream's landscape at the dream's start, strengthened, under the player's
// control, and the dream's flag is the player's.
TEST_F(ConsoleCommands, StoryBeginsTheDreamOfThePlanetWithItsCreatureUnderThePlayersControl)
{
    TempDir dir;
    UniverseSystem* universe = UniverseSystem::Get();
    universe->LoadUniverse(
        dir.Write("universe.xml", "<universe><landscape><name>Dreamland</name></landscape></universe>"));
    Landscape* dreamland = universe->GetLandscape("Dreamland", true);
    ASSERT_NE(dreamland, nullptr);
    StorySystem* story = StorySystem::Get();
    // The dream is given inline with values that can be recognised again: a start at (5, 0, 7), a
    // health factor of 1.5 and a flag to set when it begins.
    story->LoadXML(ParseElement(
        "<StorySystem><dream_sequence><planet>Dreamland</planet><duration>60</duration>"
        "<start_position>5 0 7</start_position><start_rotation>1 0 0 0</start_rotation><creature>zid pilot</creature>"
        "<creature_dam_mult>2</creature_dam_mult><creature_health_mult>1.5</creature_health_mult>"
        "<intro_text>DREAM_IN</intro_text><exit_text>DREAM_OUT</exit_text>"
        "<begin_story_flag>Tutorial_ChallengeRaceDone</begin_story_flag></dream_sequence></StorySystem>"));
    IntroSystem::Get()->SetPlayerMIDs(m_pilot->GetMID(), m_world.PlayersShip()->GetMID());
    m_world.AcceptAsserts();  // the landscape's own file is not in this world

    EXPECT_EQ(First(Run("story")), "story <dream sequence>");
    EXPECT_EQ(First(Run("story Dreamland")), "dream begins...");
    EXPECT_TRUE(story->IsDreamSequenceActive());
    // The command does not name the creature it made, but it gives the player control of it. The
    // controlled MID therefore leads to it, and it must not be the ship controlled before.
    const Mobile* creature = universe->GetMobile(InputSystem::Get()->GetControlledMID());
    ASSERT_NE(creature, nullptr);
    EXPECT_NE(creature, m_world.PlayersShip());
    EXPECT_EQ(creature->GetOwnScene(), dreamland);
    EXPECT_EQ(creature->GetPosition(), Ogre::Vector3(5, 0, 7));
    // The template supplies the unchanged health for the comparison. A template with a maximum of
    // 100 must give a dream creature with 150.
    const Person* tmpl = PersonFactory::Get()->FindTemplate("zid pilot");
    ASSERT_TRUE(tmpl && creature->IsMobileType(MobileType_Person));
    EXPECT_FLOAT_EQ(static_cast<const Person*>(creature)->GetHealthData()->GetMaxHealth(),
                    tmpl->GetHealthData()->GetMaxHealth() * 1.5f)
        << "strengthened";
    // The flag belongs to the pilot, who is registered as the player, and not to the creature that
    // the player controls during the dream.
    EXPECT_TRUE(m_pilot->GetMissionData()->HasStoryFlag(GetEnum(EnumMap::StoryFlag, "Tutorial_ChallengeRaceDone")));

    // Control goes back to the ship before the story is reset, so the input system does not go on
    // naming the dream's creature.
    InputSystem::Get()->SetControlledMobile(m_world.PlayersShip(), false);
    story->Reset();
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    m_world.AcceptAsserts();
}

// Without the selection screen nothing counts as selected, and that is
// reported.
TEST(ConsoleSelection, WithoutTheSelectionScreenNothingIsSelectedAndItIsReported)
{
    // A plain test without the fixture, because the fixture's world would bring the selection
    // screen with it. Only a log is set up, to count the assertions.
    InitialisedLog log;
    const int before = log.Asserts();
    // The answer is 0, the same value that stands for no selection elsewhere, so callers need no
    // special case for a screen that is not there.
    EXPECT_EQ(console::SelectedMID(), 0u);
    EXPECT_GT(log.Asserts(), before);
}
