// Missions passing through people: handed to the player, started when he
// reports to the contact, their items given and taken back, new contacts
// for the missions whose contact is gone, the contact's reminders, the
// station's fleet sent along, and whole factions' missions removed.
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "missions/CareerWorld.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"

namespace
{
// RefreshExpiry adds these to GameNow(), so each refresh replaces the old deadline instead of
// extending it. A refresh at time 1000 gives 1300 or 1600 while the report is pending and 2200
// once the mission is underway.
constexpr float kReportNearbySeconds = 300.0f;
constexpr float kReportFarSeconds = 600.0f;
constexpr float kUnderwaySeconds = 1200.0f;
constexpr float kReminderDelaySeconds = 180.0f;
constexpr int kReminderPriority = 6;
}

// Hands the mission over in a fixed order: the stage first, then the contact, then the expiry that
// is worked out from both. Any null argument asserts before anything changes. An assignee without
// mission data also asserts, but the mission still gets its stage, contact, expiry and item; only
// the listing and the story flag are left out.
void MissionSystem::AssignMission(Mission* mission, Mobile* contact, Mobile* assignee, bool reportToContact)
{
    MissionWorld* world = MissionWorld::Get();
    if (!mission || !contact || !assignee)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (reportToContact)
        mission->SetStage(MissionStage_AssignedReportToContact);
    else
    {
        // Going straight to underway bypasses OnReportToContact, which would otherwise send the
        // fleet for a space battle, so it has to be sent here.
        mission->SetStage(MissionStage_AssignedUnderway);
        if (mission->GetMissionType() == MissionType_SpaceBattle)
            SendPilotsOnMission(mission);
        // The reminder to report is no longer news.
        std::string reminder = TextDirectory::Get()->LookupText("MISSION_CONTACT_REMINDER");
        // The HUD is given nothing but the text to find the message by, so it must be built from
        // the same text id and token as in SendContactReminder. A change in one place without the
        // other would leave the reminder showing.
        TextDirectory::InsertVar(reminder, "$MISSION$", GetMissionTitle(mission));
        if (Hud* hud = Hud::Get())
            hud->DropSpeakerMessage(reminder);
    }
    const MID assigneeMID = world->GetMID(assignee);
    const MID contactMID = world->GetMID(contact);
    mission->SetAssignedTo(assigneeMID);
    MissionData* data = GetMissionDataOf(assigneeMID);
    if (data)
        data->AddMission(mission);
    else
        GAME_ASSERT_FAIL();
    // Must come before RefreshExpiry, which reads the contact back from the mission to see whether
    // he is in the current scene. The other way round, the deadline would be reckoned from the
    // previous contact.
    SetContactOf(mission, contactMID);
    RefreshExpiry(mission);
    GiveMissionItem(assignee, mission);
    // A flag of 0 means the mission brings none. AddStoryFlag can set off the assignee's scene
    // script, which at this point finds the mission already listed and dated.
    if (data && mission->GetAssignedStoryFlag() != 0)
        data->AddStoryFlag(mission->GetAssignedStoryFlag());
    // The contact's call is answered.
    world->RemoveUsage(assigneeMID, kUsageMissionContact, contactMID);
    LogMsg("MissionSystem::AssignMission: " + mission->GetTitle() + " to " + world->GetName(assigneeMID) +
               ", contact:" + mission->GetContactName() + ", MID:" + std::to_string(contactMID),
           2);
}

// Second half of an assignment made with reportToContact. Only a mission still waiting for the
// report is accepted, and the stage moves on at once, so a second report asserts and neither
// restarts the clock nor sends the fleet again.
void MissionSystem::OnReportToContact(Mission* mission, Mobile* assignee, Mobile* contact)
{
    MissionWorld* world = MissionWorld::Get();
    if (!mission || !assignee || !contact || mission->GetStage() != MissionStage_AssignedReportToContact)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("MissionSystem::OnReportToContact: " + world->GetName(world->GetMID(assignee)) + " -> " +
               world->GetName(world->GetMID(contact)) + ": " + mission->GetTitle(),
           2);
    mission->SetStage(MissionStage_AssignedUnderway);
    // Depends on the new stage: with the old one the mission would get another 300 or 600 seconds
    // instead of 1200.
    RefreshExpiry(mission);
    const int type = mission->GetMissionType();
    if (type == MissionType_Invasion || type == MissionType_SpaceBattle)
        world->ShowMissionBrief(mission->GetMissionId());
    if (type == MissionType_SpaceBattle)
        SendPilotsOnMission(mission);
    world->ClearRadarMark(world->GetMID(contact));
}

// Sets a new deadline from the stage the mission is in, so callers change the stage first.
// Bounties keep the expiry they were created with, and so does an alien planet invasion once it is
// underway. Any other stage asserts and leaves the expiry alone.
void MissionSystem::RefreshExpiry(Mission* mission) const
{
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int stage = mission->GetStage();
    if (stage != MissionStage_AssignedReportToContact && stage != MissionStage_AssignedUnderway)
        GAME_ASSERT_FAIL();
    // Survey, wormhole and path missions are created with -1, and a refresh must not turn that
    // into a real deadline. The value is exact in a float, so the equality test is reliable.
    if (mission->GetMissionType() == MissionType_Bounty || mission->GetExpiry() == -1.0f)
        return;
    const MissionWorld* world = MissionWorld::Get();
    if (stage == MissionStage_AssignedReportToContact)
    {
        // Less time when the contact stands in the place on screen.
        const MID contact = mission->GetContact();
        // A contact that is not a person counts as far away and gives the longer time.
        const bool near = world->GetMobileType(contact) == MobileType_Person && world->IsInCurrentScene(contact);
        mission->SetExpiry(GameNow() + (near ? kReportNearbySeconds : kReportFarSeconds));
    }
    else if (stage == MissionStage_AssignedUnderway && mission->GetMissionType() != MissionType_AlienPlanetInvasion)
        mission->SetExpiry(GameNow() + kUnderwaySeconds);
}

// The items are handed out under the mission's id, which is how RemoveMissionItem finds them
// again. When nothing could be given this asserts, but the mission stays assigned.
void MissionSystem::GiveMissionItem(Mobile* assignee, const Mission* mission) const
{
    if (!assignee || !mission)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!mission->HasMissionItem())
        return;
    MissionWorld* world = MissionWorld::Get();
    if (world->GiveMissionItems(world->GetMID(assignee), mission->GetMissionItemName(), mission->GetMissionItemNumber(),
                                mission->GetMissionId()) <= 0)
        GAME_ASSERT_FAIL();
}

// A null mission or one without an item is passed over quietly, unlike in GiveMissionItem. Items
// are taken by mission id and not by name, so the name need not be unique among missions.
void MissionSystem::RemoveMissionItem(MID assignee, const Mission* mission) const
{
    if (mission && mission->HasMissionItem())
        MissionWorld::Get()->TakeMissionItems(assignee, mission->GetMissionId());
}

// Goes through the stations in the world's order and returns the first officer in the role who is
// not the excluded one, or 0. Passing 0 as the excluded MID skips the stations where the post is
// empty, because an empty post is 0 as well.
MID MissionSystem::FindFactionOfficer(int faction, int role, MID excluded) const
{
    if (role != Role_MissionOfficer && role != Role_CommunicationsOfficer && role != Role_Cartographer &&
        role != Role_BountyOfficer)
    {
        GAME_ASSERT_FAIL();
        // An unknown role is turned into 0 so that it is never used to look into a station's
        // officers; the search then ends with 0.
        role = 0;
    }
    for (const MissionWorld::StationInfo& station : MissionWorld::Get()->GetStations())
    {
        // An officer on a station about to be deleted would soon be gone as a contact.
        if (station.faction != faction || station.pendingDelete)
            continue;
        const MID officer = role == 0 ? 0 : station.officers[role];
        if (officer != excluded)
            return officer;
    }
    return 0;
}

// Prefers the cartographer of the start station and searches the player's faction only when that
// post is empty or the station is not found.
Mobile* MissionSystem::GetPlayerCartographer() const
{
    const MissionWorld* world = MissionWorld::Get();
    MID cartographer = 0;
    MissionWorld::StationInfo station;
    MID orbitPlanet = 0;
    if (world->GetStation(world->GetStartStationShipMID(), station, orbitPlanet))
        cartographer = station.officers[Role_Cartographer];
    if (cartographer == 0)
        cartographer = FindFactionOfficer(CareerWorld::Get()->GetPlayerFaction(), Role_Cartographer, 0);
    if (world->GetMobileType(cartographer) != MobileType_Person)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return world->GetMobile(cartographer);
}

// Finds another officer of the mission's faction whose role suits the mission type. True means the
// contact was replaced; on every false return the mission keeps the contact it had, so callers may
// ignore the result.
bool MissionSystem::ReassignMissionContact(Mission* mission)
{
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const int type = mission->GetMissionType();
    const int stage = mission->GetStage();
    // The officer who briefed the player on the battle waits for his report.
    if ((type == MissionType_Invasion || type == MissionType_SpaceBattle) &&
        (stage == MissionStage_Unassigned || stage == MissionStage_AssignedReportToContact))
        return false;
    int role = 0;
    switch (type)
    {
    case MissionType_Bounty:
        role = Role_BountyOfficer;
        break;
    case MissionType_Invasion:
    case MissionType_SpaceBattle:
    case MissionType_AlienPlanetInvasion:
        role = Role_MissionOfficer;
        break;
    case MissionType_SurveyPlanet:
    case MissionType_UnstableWormhole:
    case MissionType_PathToAlienStellar:
        role = Role_Cartographer;
        break;
    default:
        GAME_ASSERT_FAIL();
        return false;
    }
    // The present contact is excluded; otherwise the search could return the very person being
    // replaced.
    const MID officer = FindFactionOfficer(mission->GetFaction(), role, mission->GetContact());
    if (officer == 0)
    {
        LogMsg("MissionSystem::ReassignMissionContact failed for " + mission->GetTitle(), 2);
        return false;
    }
    if (MissionWorld::Get()->GetMobileType(officer) != MobileType_Person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    SetContactOf(mission, officer);
    LogMsg("MissionSystem::ReassignMissionContact " + mission->GetTitle() + " => MID:" + std::to_string(officer), 2);
    return true;
}

// Gives each mission of the removed person a new contact where one can be found.
// ReassignMissionContact changes the missions but not the map, so the loop stays valid. Call it
// while the world can still tell the person's MID, since missions know their contact only by that.
void MissionSystem::OnContactRemoved(Mobile* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const MID contact = MissionWorld::Get()->GetMID(person);
    for (const auto& [id, mission] : m_missions)
        if (mission->GetContact() == contact)
            ReassignMissionContact(mission.get());
}

void MissionSystem::ShowContactDied(const Mission* mission) const
{
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int type = mission->GetMissionType();
    const bool story = type == MissionType_SurveyPlanet || type == MissionType_UnstableWormhole;
    std::string text =
        TextDirectory::Get()->LookupText(story ? "TALMIREK_MISSION_CONTACT_DIED" : "MISSION_CONTACT_DIED");
    TextDirectory::InsertVar(text, "$MISSION$", GetMissionTitle(mission));
    MissionWorld::Get()->ShowDialog(text);
}

// Reminds the player once per mission. Before the delay has passed, or during a space engagement,
// it returns without using the reminder up, so a later call can still send it. With a stage begun
// at time 1000, calls before 1180 do nothing.
void MissionSystem::SendContactReminder(Mission* mission) const
{
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (mission->GetStage() != MissionStage_AssignedReportToContact)
        GAME_ASSERT_FAIL();
    if (mission->HasSentReminder() || GameNow() - mission->GetTimeStageBegan() < kReminderDelaySeconds ||
        IsPlayerEngagedInSpace())
        return;
    const MissionWorld* world = MissionWorld::Get();
    const MID contact = mission->GetContact();
    if (!world->IsCommunicatingWith(contact) && world->GetMobileType(contact) == MobileType_Person)
    {
        std::string text = TextDirectory::Get()->LookupText("MISSION_CONTACT_REMINDER");
        TextDirectory::InsertVar(text, "$MISSION$", GetMissionTitle(mission));
        if (Hud* hud = Hud::Get())
            hud->AddSpeakerMessage(world->GetMobile(contact), text, kReminderPriority);
    }
    // Set even when no message went out, so a player already talking to the contact is not
    // reminded afterwards.
    mission->SetSentReminder(true);
}

// Other mission types return quietly, while a space battle without a valid home station or target
// ship asserts. A negative result from the world is a failure and leaves the friendly unit count
// as it was; zero ships is accepted and stored.
void MissionSystem::SendPilotsOnMission(Mission* mission) const
{
    MissionWorld* world = MissionWorld::Get();
    if (!mission || mission->GetMissionType() != MissionType_SpaceBattle)
        return;
    const MID station = mission->GetHomeStationMID();
    MissionWorld::StationInfo info;
    MID orbitPlanet = 0;
    if (!world->IsStationShip(station) || !world->GetStation(station, info, orbitPlanet) ||
        mission->GetTargetShipMID() == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("MissionSystem::SendPilotsOnMission: " + mission->GetTitle() + " from " + world->GetName(station), 2);
    const int ships = world->SendStationFleet(station, mission->GetTargetShipMID());
    if (ships < 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    mission->SetNumFriendlyUnits(ships);
}

void MissionSystem::KeepOnlyFactionMissions(int faction)
{
    MissionWorld* world = MissionWorld::Get();
    std::vector<int> others;
    for (const auto& [id, mission] : m_missions)
    {
        if (mission->GetFaction() != faction)
        {
            // Only collected here: removing a mission inside the loop could erase the map entry
            // the loop stands on.
            others.push_back(id);
            continue;
        }
        // The faction's own plans know the targets of its missions.
        if (mission->GetMissionType() == MissionType_Invasion)
            world->AddPlanetBattleTarget(faction, mission->GetTargetPlanetMID());
        else if (mission->GetMissionType() == MissionType_SpaceBattle)
            world->AddSpaceBattleTarget(faction, mission->GetTargetPlanetMID());
    }
    for (int id : others)
        RemoveMission(id);
}

// Both sides must match, so missions that the target faction holds against this one stay. The ids
// are gathered before removal for the same reason as in KeepOnlyFactionMissions.
void MissionSystem::RemoveFactionMissionsWithTarget(int faction, int targetFaction)
{
    if (targetFaction == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    std::vector<int> ids;
    for (const auto& [id, mission] : m_missions)
        if (mission->GetFaction() == faction && mission->GetTargetFaction() == targetFaction)
            ids.push_back(id);
    for (int id : ids)
        RemoveMission(id);
}
