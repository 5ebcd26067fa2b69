#include "missions/MissionSystem.h"

#include "core/LogSystem.h"

MissionSystem::MissionSystem() = default;

MissionSystem::~MissionSystem() = default;

void MissionSystem::Init()
{
    LogMsg("MissionSystem::Init", 3);
}

void MissionSystem::Tick() {}
