#include "travel/DropShipSystem.h"

#include "core/LogSystem.h"

DropShipSystem::DropShipSystem() = default;

DropShipSystem::~DropShipSystem() = default;

void DropShipSystem::Init()
{
    LogMsg("DropShipSystem::Init", 3);
}

void DropShipSystem::Update() {}

void DropShipSystem::UpdateRetreatCountdown() {}

// No troop invasion force is based anywhere until invasions exist.
void DropShipSystem::OnStationDestroyed(Ship* ship) {}

void DropShipSystem::OnStationRemoved(Ship* ship) {}
