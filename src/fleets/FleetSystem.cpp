#include "fleets/FleetSystem.h"

#include "core/LogSystem.h"

FleetSystem::FleetSystem() = default;

FleetSystem::~FleetSystem() = default;

void FleetSystem::Init()
{
    LogMsg("FleetSystem::Init", 3);
}

void FleetSystem::Update() {}
