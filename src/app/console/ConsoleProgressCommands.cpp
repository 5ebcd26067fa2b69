// What a person knows, and the player's achievements and statistic
// counters in the local statistics store.
#include "ai/KnowledgeData.h"
#include "app/console/ConsoleCommands.h"
#include "missions/SteamworksSystem.h"
#include "objects/Person.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"
#include "world/UniverseSystem.h"

using console::Print;

namespace
{
namespace progresscmd
{
void Knowledge(const ConsoleArgs&)
{
    if (!UISystem::Get()->GetScreen<UISelection>())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The selection comes first and the camera's target stands in when nothing is selected, a MID
    // of 0 meaning none. The lookup covers the active scene alone, so a person elsewhere gets the
    // same refusal as a mobile that is no person.
    MID mid = console::SelectedMID();
    if (mid == 0)
        mid = console::CameraTargetMID();
    Mobile* mobile = mid != 0 ? UniverseSystem::Get()->GetMobileInActiveScene(mid) : nullptr;
    const Person* person =
        mobile && mobile->IsMobileType(MobileType_Person) ? static_cast<const Person*>(mobile) : nullptr;
    if (!person || !person->GetKnowledgeData())
    {
        Print("Invalid selection.  You must select a person.");
        return;
    }
    Print(person->GetKnowledgeData()->Describe(person->GetName()));
}

// The words that need no name, list, store and clearall, are handled before the count is checked;
// set, get, has and clear need a third word. A bare call lists.
void Achievement(const ConsoleArgs& words)
{
    SteamworksSystem* steam = SteamworksSystem::Get();
    const std::string sub = words.size() > 1 ? words[1] : std::string();
    if (words.size() == 1 || MatchesWord("list", sub))
    {
        Print(steam->GetAchievementList());
        return;
    }
    if (MatchesWord("store", sub))
    {
        Print(steam->Store() ? "success" : "failure");
        return;
    }
    if (MatchesWord("clearall", sub))
    {
        steam->ClearAllAchievements();
        Print("ok");
        return;
    }
    if (words.size() < 3)
    {
        Print("achievement list\nachievement set <name>\nachievement get <name>\nachievement clear <name>");
        return;
    }
    const std::string& name = words[2];
    // The words get and has do the same. They print false both for an achievement not set and for
    // stats that are not available, as the availability is tested first.
    if (MatchesWord("set", sub))
        Print(steam->SetAchievement(name) ? "success" : "failure");
    else if (MatchesWord("get", sub) || MatchesWord("has", sub))
        Print(steam->IsUserStatsAvailable() && steam->IsAchievementSet(name) ? "true" : "false");
    else if (MatchesWord("clear", sub))
        Print(steam->ClearAchievement(name) ? "success" : "failure");
    else
        Print("unrecognized command");
}

// The word clear wipes the counters; another word, or none, prints the text of LogStats.
void Stats(const ConsoleArgs& words)
{
    SteamworksSystem* steam = SteamworksSystem::Get();
    if (words.size() > 1 && MatchesWord("clear", words[1]))
    {
        steam->ClearAllStats();
        Print("Stats cleared");
        return;
    }
    Print(steam->LogStats());
}
}
}

// The words stat and stats reach the same handler.
void RegisterProgressCommands(ConsoleSystem& console)
{
    console.RegisterCommand("knowledge", progresscmd::Knowledge);
    console.RegisterCommand("achievement", progresscmd::Achievement);
    console.RegisterCommand("stat", progresscmd::Stats);
    console.RegisterCommand("stats", progresscmd::Stats);
}
