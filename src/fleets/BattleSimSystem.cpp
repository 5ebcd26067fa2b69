#include "fleets/BattleSimSystem.h"

#include "core/LogSystem.h"

BattleSimSystem::BattleSimSystem() = default;

BattleSimSystem::~BattleSimSystem() = default;

void BattleSimSystem::Init()
{
    LogMsg("BattleSimSystem::Init", 3);
}

void BattleSimSystem::UpdateStationAlarm() {}

// The alarm sounds with the battles fought away from the player.
void BattleSimSystem::StopStationAlarm() {}
