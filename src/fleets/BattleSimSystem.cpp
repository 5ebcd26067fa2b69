#include "fleets/BattleSimSystem.h"

#include "core/LogSystem.h"

BattleSimSystem::BattleSimSystem() = default;

BattleSimSystem::~BattleSimSystem() = default;

void BattleSimSystem::Init()
{
    LogMsg("BattleSimSystem::Init", 3);
}

void BattleSimSystem::UpdateStationAlarm() {}
