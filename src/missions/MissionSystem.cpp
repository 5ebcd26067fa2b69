#include "missions/MissionSystem.h"

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "missions/Mission.h"
#include "objects/CustomScript.h"

MissionSystem::MissionSystem() = default;

MissionSystem::~MissionSystem() = default;

void MissionSystem::Init()
{
    LogMsg("MissionSystem::Init", 3);
}

void MissionSystem::Tick() {}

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
