#include "missions/MissionSystem.h"

#include <algorithm>

#include "ai/FlightWorld.h"
#include "core/LogSystem.h"
#include "missions/CareerWorld.h"
#include "core/PlayerControl.h"
#include "objects/Mobile.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "objects/CustomScript.h"
#include "render/CameraSystem.h"
#include "core/EnumMap.h"
#include "core/TimeSystem.h"

namespace
{
// An object by its id, through the world the game installed (none before).
Mobile* FindMissionMobile(MID mid)
{
    const FlightWorld* world = FlightWorld::Get();
    return world && mid != 0 ? world->GetMobile(mid) : nullptr;
}
}

MissionSystem::MissionSystem() = default;

MissionSystem::~MissionSystem() = default;

void MissionSystem::Init()
{
    LogMsg("MissionSystem::Init", 3);
}

void MissionSystem::Tick() {}

Mission* MissionSystem::RegisterMission(std::unique_ptr<Mission> mission)
{
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Mission* kept = mission.get();
    std::unique_ptr<Mission>& slot = m_missions[kept->GetMissionId()];
    GAME_ASSERT(!slot);
    slot = std::move(mission);
    return kept;
}

void MissionSystem::DeleteAllMissions()
{
    m_missions.clear();
}

void MissionSystem::ResetState()
{
    DeleteAllMissions();
    m_timeCheckMissionThrottle = -1.0f;
    m_timeLastFactionMissionFinished = -1.0f;
    m_timeLastProgressUpdate = -1.0f;
}

XmlElement MissionSystem::SaveState()
{
    XmlElement e = XmlElement::Create("MissionSystem");
    for (const auto& [id, mission] : m_missions)
    {
        XmlElement child = mission->SaveXML("mission");
        e.AttachChild(child);
    }
    WriteInt(e, "mission_id_allocator", Mission::GetNextMissionId());
    WriteFloat(e, "time_check_mission_throttle", m_timeCheckMissionThrottle);
    if (m_timeLastFactionMissionFinished != -1.0f)
        WriteFloat(e, "time_last_faction_mission_finished", m_timeLastFactionMissionFinished);
    return e;
}

void MissionSystem::LoadState(const XmlElement& e)
{
    ResetState();
    // A save made before missions were kept has nothing to read.
    if (e.CountAllChildren() == 0)
        return;
    int highestId = 0;
    for (const XmlElement& child : e.Children("mission"))
    {
        auto mission = std::make_unique<Mission>();
        mission->LoadXML(child);
        // The shown names the save lacks come from the objects themselves.
        for (const Mission::NamedObject& named : mission->GetNamedObjects())
            if (named.name->empty() && named.mid != 0)
                if (const Mobile* mobile = FindMissionMobile(named.mid))
                    *named.name = mobile->GetName();
        const int id = mission->GetMissionId();
        if (m_missions.count(id) != 0)
        {
            // Two saved missions with one id: the first is kept, the second
            // reported with its title.
            GAME_BAD_DATA("a second saved mission has the id " + std::to_string(id) + " (\"" + mission->GetTitle() +
                          "\"); it is not loaded");
            continue;
        }
        highestId = std::max(highestId, id);
        m_missions[id] = std::move(mission);
    }
    int allocator = Mission::GetNextMissionId();
    ReadInt(e, "mission_id_allocator", allocator, true);
    if (allocator <= highestId)
    {
        LogErr("MissionSystem::LoadState: mission_id_allocator " + std::to_string(allocator) +
                   " is not above the saved mission id " + std::to_string(highestId) + "; new missions start at " +
                   std::to_string(highestId + 1),
               2);
        allocator = highestId + 1;
    }
    Mission::SetNextMissionId(allocator);
    ReadFloat(e, "time_check_mission_throttle", m_timeCheckMissionThrottle, true);
    ReadFloat(e, "time_last_faction_mission_finished", m_timeLastFactionMissionFinished, false);
}

Mission* MissionSystem::FindMissionByTarget(int type, MID mid, int kind) const
{
    if ((kind != 0 && kind != MobileType_Person && kind != MobileType_Planet && kind != MobileType_Ship) ||
        (kind != 0 && mid == 0))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    for (const auto& [id, mission] : m_missions)
    {
        if (mission->GetMissionType() != type)
            continue;
        if (kind == 0 || (kind == MobileType_Person && mission->GetTargetPersonMID() == mid) ||
            (kind == MobileType_Planet && mission->GetTargetPlanetMID() == mid) ||
            (kind == MobileType_Ship && mission->GetTargetShipMID() == mid))
            return mission.get();
    }
    return nullptr;
}

Mission* MissionSystem::FindBestMissionForContact(MID contact, int type) const
{
    if (contact == 0)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Mission* best = nullptr;
    for (const auto& [id, mission] : m_missions)
        if (mission->GetStage() == MissionStage_Unassigned && !mission->IsLocked() &&
            mission->GetContact() == contact && (type == 0 || mission->GetMissionType() == type) &&
            (!best || mission->GetPriority() >= best->GetPriority()))
            best = mission.get();
    return best;
}

Mission* MissionSystem::FindMissionToAssign(int faction) const
{
    if (faction == 0)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const float now = GameNow();
    Mission* best = nullptr;
    for (const auto& [id, mission] : m_missions)
        if (mission->GetFaction() == faction && mission->GetMissionType() != MissionType_AlienPlanetInvasion &&
            mission->GetStage() == MissionStage_Unassigned && !mission->IsLocked() &&
            (mission->GetLastAssignAttempt() == -1.0f || now - mission->GetLastAssignAttempt() >= 120.0f) &&
            (!best || mission->GetPriority() > best->GetPriority()))
            best = mission.get();
    return best;
}

std::vector<Mission*> MissionSystem::MissionsOf(Mobile* person) const
{
    std::vector<Mission*> found;
    const CareerWorld* world = CareerWorld::Get();
    const MissionData* data = world && person ? world->GetMissionData(person) : nullptr;
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return found;
    }
    for (int id : data->GetMissions())
        if (Mission* mission = GetMission(id))
            found.push_back(mission);
    return found;
}

bool MissionSystem::HasMissionOfType(Mobile* person, int type) const
{
    const FlightWorld* flight = FlightWorld::Get();
    const int faction = flight && person ? flight->GetFaction(person) : 0;
    for (const Mission* mission : MissionsOf(person))
        if ((type == 0 || mission->GetMissionType() == type) && mission->GetFaction() == faction)
            return true;
    return false;
}

Mission* MissionSystem::FindMissionWithContact(Mobile* person, MID contact) const
{
    for (Mission* mission : MissionsOf(person))
        if (mission->GetContact() == contact)
            return mission;
    return nullptr;
}

Mission* MissionSystem::FindMissionAwaitingReport(Mobile* person) const
{
    for (Mission* mission : MissionsOf(person))
        if (mission->GetStage() == MissionStage_AssignedReportToContact)
            return mission;
    return nullptr;
}

void MissionSystem::RemoveMission(int id)
{
    const auto found = m_missions.find(id);
    if (found == m_missions.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    std::unique_ptr<Mission> mission = std::move(found->second);
    m_missions.erase(found);
    if (Mobile* assignee = FindMissionMobile(mission->GetAssignedTo()))
    {
        CareerWorld* world = CareerWorld::Get();
        if (MissionData* data = world->GetMissionData(assignee))
            data->RemoveMission(id);
        else
            GAME_ASSERT_FAIL();
        // Only the player takes missions.
        GAME_ASSERT(world->IsPlayer(assignee));
        if (world->IsPlayer(assignee) && mission->GetFaction() == world->GetPlayerFaction())
            m_timeLastFactionMissionFinished = GameNow();
    }
    LogMsg("MissionSystem::RemoveMission: " + mission->GetTitle() + " (ID:" + std::to_string(id) + ")", 2);
}

Mission* MissionSystem::GetMission(int id, bool quiet) const
{
    const auto found = m_missions.find(id);
    if (found != m_missions.end())
        return found->second.get();
    if (!quiet)
        GAME_ASSERT_FAIL();
    return nullptr;
}

Mission* MissionSystem::GetPlayerActiveMission() const
{
    const PlayerControl* player = PlayerControl::Get();
    const MissionData* missions = player ? player->GetPlayerMissionData() : nullptr;
    if (!missions)
        return nullptr;
    Mission* bounty = nullptr;
    for (int id : missions->GetMissions())
    {
        Mission* mission = GetMission(id);
        if (!mission)
            continue;
        if (mission->GetMissionType() == MissionType_Bounty)
            bounty = mission;
        else if (IsPlayerAtMissionTarget(mission))
            return mission;
    }
    return bounty;
}

bool MissionSystem::IsPlayerAtMissionTarget(const Mission* mission) const
{
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const PlayerControl* player = PlayerControl::Get();
    if (!player)
        return false;
    if (mission->GetStage() == MissionStage_AssignedReportToContact)
    {
        // Beside the contact: both in one scene.
        const Mobile* contact = FindMissionMobile(mission->GetContact());
        const Mobile* assignee = FindMissionMobile(mission->GetAssignedTo());
        return contact && assignee && contact->GetScene() && contact->GetScene() == assignee->GetScene();
    }
    if (mission->GetStage() != MissionStage_AssignedUnderway)
        return false;
    switch (mission->GetMissionType())
    {
    case MissionType_Bounty:
    case MissionType_SeekAndDestroy:
    {
        const Mobile* target = FindMissionMobile(mission->GetTargetPersonMID());
        if (!target || !target->IsMobileType(MobileType_Person))
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        return player->IsInPlayersScene(target->GetMID());
    }
    case MissionType_Invasion:
    case MissionType_LostCrew:
    case MissionType_SurveyPlanet:
    case MissionType_AlienPlanetInvasion:
        return player->IsPlayerOnPlanet(mission->GetTargetPlanetMID());
    case MissionType_SpaceBattle:
        return player->IsInPlayersScene(mission->GetTargetShipMID());
    case MissionType_UnstableWormhole:
    case MissionType_PathToAlienStellar:
    {
        const Mobile* target = FindMissionMobile(mission->GetTargetMobileMID());
        const MobileType kind =
            mission->GetMissionType() == MissionType_UnstableWormhole ? MobileType_Wormhole : MobileType_Device;
        return target && target->IsMobileType(kind) && player->IsInPlayersScene(target->GetMID());
    }
    default:
        GAME_ASSERT_FAIL();
        return false;
    }
}

const std::string& MissionSystem::GetMissionTitle(const Mission* mission) const
{
    static const std::string none;
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return none;
    }
    return mission->GetTitle();
}

bool MissionSystem::IsStoryTarget(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    CustomScript* script = mobile->GetCustomScript();
    return script && script->IsStoryTarget();
}

Mission* MissionSystem::FindPlayerMissionOfType(int type) const
{
    const int faction = CareerWorld::Get()->GetPlayerFaction();
    for (const auto& [id, mission] : m_missions)
        if (mission->GetMissionType() == type && mission->GetFaction() == faction)
            return mission.get();
    return nullptr;
}

int MissionSystem::GetUnitKind(const Mobile* mobile) const
{
    const CareerWorld* world = CareerWorld::Get();
    return world ? world->GetUnitKind(mobile) : UnitKind_None;
}

void MissionSystem::RecordDestroyed(const Mobile* mobile, MID killerMID)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Mission* mission = GetPlayerActiveMission();
    // Only the missions whose statistics the player is shown keep score.
    if (!mission || !mission->IsDisplayMissionSummary())
        return;
    const int kind = GetUnitKind(mobile);
    if (kind == UnitKind_None)
        return;
    const FlightWorld* flight = FlightWorld::Get();
    const bool friendly = flight && flight->GetFaction(mobile) == mission->GetFaction();
    const CameraSystem* camera = CameraSystem::Get();
    const bool byPlayer = camera && killerMID != 0 && camera->GetWatchedMID() == killerMID;
    mission->AddDestroyed(kind, friendly, byPlayer);
}
