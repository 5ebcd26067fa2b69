// The career side of the game: the missions (listed, solved, assigned) and
// the story flags of a person, the news history and the alien invasion.
#include <sstream>

#include "app/console/ConsoleCommands.h"
#include "core/EnumMap.h"
#include "core/TimeSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/NewsItem.h"
#include "fleets/NewsSystem.h"
#include "input/InputSystem.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionProgress.h"
#include "missions/MissionSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "screens/UIMissionBrief.h"
#include "strategy/FactionSystem.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/UniverseSystem.h"

using console::Print;

namespace
{
namespace missioncmd
{
// Walks the missions held by MissionSystem, which keeps ownership of them, and prints the ID that
// "solve" and "assign" expect as their argument.
void ListMissions()
{
    std::ostringstream text;
    text << "Mission List:\n";
    const float now = TimeSystem::Get()->GetGameTime();
    const auto& missions = MissionSystem::Get()->GetMissions();
    for (const auto& entry : missions)
    {
        const Mission* mission = entry.second.get();
        text << "  [ID=" << entry.first << "]: " << MissionSystem::Get()->GetMissionTitle(mission);
        // Faction 0 means the mission belongs to none, so no name is shown for it.
        if (mission->GetFaction() != 0)
            text << " (" << EnumMap::GetEnumName(EnumMap::Faction, mission->GetFaction()) << ") ";
        // An expiry of exactly -1 means the mission doesn't run out. Otherwise the time left is
        // shown, not the stored moment: an expiry of 5000 at game time 4400 reads 600, and a
        // moment already past reads as a negative number.
        if (mission->GetExpiry() == -1.0f)
            text << " (expiry=never)";
        else
            text << " (expiry=" << mission->GetExpiry() - now << ")";
        if (mission->IsAssigned())
            text << " (assigned)";
        text << "\n";
    }
    if (missions.empty())
        text << "none\n";
    Print(text.str());
}

// Works on any existing mission, whoever holds it. A missing player is allowed and only affects
// the note about assignment.
void SolveMission(const ConsoleArgs& words, Person* player)
{
    if (words.size() < 3)
    {
        Print("Solve which mission?");
        return;
    }
    Mission* mission = MissionSystem::Get()->GetMission(ConsoleInt(words[2]), true);
    if (!mission)
    {
        Print("This mission does not exist.");
        return;
    }
    const MissionData* data = player ? player->GetMissionData() : nullptr;
    // This asks whether the player's own data holds the mission, whereas AssignMission asks the
    // mission itself. The note is for information and doesn't stop the solving.
    if (!data || !data->HasMission(mission->GetMissionId()))
        Print("Note:  This mission is currently unassigned.");
    if (MissionProgress* progress = mission->GetProgress())
        progress->SetSolved();
    Print(MissionSystem::Get()->GetMissionTitle(mission) + " is now solved.");
}

// The mission officer of the player's faction who hands the mission over:
// the first in MID order, or a later one who stands in the player's scene.
Mobile* MissionContact(Person* player)
{
    const int faction = player->GetFaction();
    Mobile* contact = nullptr;
    for (const auto& entry : UniverseSystem::Get()->GetMobiles())
    {
        Mobile* mobile = entry.second;
        // The type test comes first because the occupation can only be read through the cast to
        // Person below.
        if (!mobile || !mobile->IsMobileType(MobileType_Person) || mobile->GetFaction() != faction)
            continue;
        if (static_cast<Person*>(mobile)->GetOccupation() != Occupation_MissionOfficer)
            continue;
        // The first officer found is kept until one in the player's scene turns up, and among
        // several there the last one wins. The scene is tested for null so that an officer and a
        // player who are both in no scene don't count as being together.
        if (!contact || (mobile->GetScene() && mobile->GetScene() == player->GetScene()))
            contact = mobile;
    }
    // With no officer in the faction the player stands in as his own contact, so the caller always
    // has someone to hand the mission over.
    return contact ? contact : player;
}

// Refuses a mission that is missing or already assigned before it needs the player, so those
// messages appear even when there is no player.
void AssignMission(const ConsoleArgs& words, Person* player)
{
    if (words.size() < 3)
    {
        Print("Assign which mission?");
        return;
    }
    Mission* mission = MissionSystem::Get()->GetMission(ConsoleInt(words[2]), true);
    if (!mission)
    {
        Print("There is no mission with this MissionID");
        return;
    }
    if (mission->IsAssigned())
    {
        Print("This mission has already been assigned, and cannot be reassigned.");
        return;
    }
    if (!player)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    MissionSystem::Get()->AssignMission(mission, MissionContact(player), player, false);
    // "now" as the fourth word, as in "mission assign 12 now", assigns the mission without opening
    // the brief. Otherwise the brief is shown if its screen exists.
    if (words.size() >= 4 && MatchesWord("now", words[3]))
        return;
    if (UIMissionBrief* brief = UISystem::Get()->GetScreen<UIMissionBrief>())
        brief->ShowMission(mission->GetMissionId());
}

// Lists a person's story flags or adds one. The person is the selected one, else the camera's
// target. The player is used only when that MID turns out not to be a person, not when nothing is
// selected or targeted.
void StoryFlags(const ConsoleArgs& words, Person* player)
{
    MID mid = console::SelectedMID();
    if (mid == 0)
        mid = console::CameraTargetMID();
    if (mid == 0)
    {
        Print("You must select a Person.");
        return;
    }
    Person* person = UniverseSystem::Get()->GetPerson(mid);
    if (!person)
        person = player;
    // The flags live in the mission data, so a person without any is turned away here, and the
    // code below can use the data unchecked.
    if (!person || !person->GetMissionData())
    {
        Print("Can't lookup player.");
        return;
    }
    MissionData* data = person->GetMissionData();
    // Two words, "mission flag", ask for the list. With a third word, that word is the flag to
    // add.
    if (words.size() == 2)
    {
        std::string text = "story flags for " + person->GetName() + "\n";
        for (int flag : data->GetStoryFlags())
            text += std::string(EnumMap::GetEnumName(EnumMap::StoryFlag, flag)) + "\n";
        if (data->GetStoryFlags().empty())
            text += "none.";
        Print(text);
        return;
    }
    // GetEnum gives 0 for a name it doesn't know, so 0 can't be added as a flag.
    const int flag = GetEnum(EnumMap::StoryFlag, words[2]);
    if (flag == 0)
    {
        Print("unknown story flag");
        return;
    }
    data->AddStoryFlag(flag);
    Print("Story flag \"" + words[2] + "\" added to: " + person->GetName() + "\n");
}

// The subcommands are compared exactly, so case matters here. A word that matches none of them
// does nothing and prints nothing.
void MissionCommand(const ConsoleArgs& words)
{
    const std::string& sub = console::WordAt(words, 1);
    if (words.size() == 1 || sub == "list")
    {
        ListMissions();
        return;
    }
    // Looked up once for the three subcommands below and may be null, which each of them handles
    // in its own way.
    Person* player = console::PlayerPerson();
    if (sub == "solve")
        SolveMission(words, player);
    else if (sub == "assign" || sub == "grant")
        AssignMission(words, player);
    else if (sub == "flag")
        StoryFlags(words, player);
}

// Goes through the news by index and prints only the date line of each item. An index without an
// item is skipped, and an empty history leaves just the heading.
void NewsCommand(const ConsoleArgs&)
{
    std::string text = "News History:";
    const NewsSystem* news = NewsSystem::Get();
    for (int i = 0; i < news->GetNewsCount(); ++i)
        if (const NewsItem* item = news->GetNewsItem(i))
            text += "\n" + item->GetDateLine();
    Print(text);
}

// Prints the state of the invasion, after starting it first if "begin" is given. Typed without
// that word, the command only reads.
void InvasionCommand(const ConsoleArgs& words)
{
    AlienInvasionSystem* invasion = AlienInvasionSystem::Get();
    // This runs before any value is read, so the report below already shows the state after the
    // start.
    if (MatchesWord("begin", console::WordAt(words, 1)))
    {
        Print("Alien invasion will now begin.");
        invasion->BeginInvasion();
    }
    const MID planetMID = invasion->GetInvadedPlanetMID();
    // MID 0 means no planet is invaded and is not looked up. The report then shows "MID:0" without
    // a name.
    const Mobile* planet = planetMID != 0 ? UniverseSystem::Get()->GetMobile(planetMID) : nullptr;
    std::ostringstream text;
    text << "Space Invasion:\n";
    text << "  m_tmInvasionBegan = " << invasion->GetTimeInvasionBegan() << "\n";
    text << "  m_tmLastAlienSpacePortalCreated = " << invasion->GetTimeLastPortalCreated() << "\n";
    text << "  m_tmLastAlienSpacePortalDestroyed = " << invasion->GetTimeLastPortalDestroyed() << "\n";
    text << "  m_nNumAlienSpacePortalCreated = " << invasion->GetNumAlienSpacePortalCreated() << "\n";
    text << "  num portals = " << invasion->GetNumPortals() << "\n";
    text << "\n";
    text << "Planet Invasion:\n";
    text << "  m_midInvadedPlanet = MID:" << planetMID;
    if (planet)
        text << " " << planet->GetName();
    text << "\n";
    text << "  m_eInvadedPlanetFaction = "
         << EnumMap::GetEnumName(EnumMap::Faction, invasion->GetInvadedPlanetFaction()) << "\n";
    text << "  m_tmBeginPlanetInvasion = " << invasion->GetPlanetInvasionBeginTime() << "\n";
    text << "  m_tmEndPlanetInvasion = " << invasion->GetPlanetInvasionEndTime() << "\n";
    text << "  m_tmBeginWave = " << invasion->GetWaveBeginTime() << "\n";
    text << "  m_tmLastWaveSpawn = " << invasion->GetTimeLastWaveSpawn() << "\n";
    text << "  m_nNumWaveSpawn = " << invasion->GetNumWaveSpawn() << "\n";
    Print(text.str());
}
}
}

// Binds each command word to its handler, which receives the full list of words with the command
// itself at index 0.
void RegisterMissionCommands(ConsoleSystem& console)
{
    console.RegisterCommand("Mission", missioncmd::MissionCommand);
    console.RegisterCommand("news", missioncmd::NewsCommand);
    console.RegisterCommand("invasion", missioncmd::InvasionCommand);
}
