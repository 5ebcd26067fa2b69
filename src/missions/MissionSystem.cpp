#include "missions/MissionSystem.h"

#include "ai/FlightWorld.h"
#include "core/LogSystem.h"
#include "missions/CareerWorld.h"
#include "core/PlayerControl.h"
#include "objects/Mobile.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "objects/CustomScript.h"

namespace
{
// The id the next new mission takes.
int g_nextMissionId = 1;

// An object by its id, through the world the game installed (none before).
const Mobile* FindMissionMobile(MID mid)
{
    const FlightWorld* world = FlightWorld::Get();
    return world && mid != 0 ? world->GetMobile(mid) : nullptr;
}
}

Mission::Mission(int type, int faction) : m_missionId(g_nextMissionId++), m_missionType(type), m_faction(faction) {}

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
