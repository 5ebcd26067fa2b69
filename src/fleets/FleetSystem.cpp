#include "fleets/FleetSystem.h"

#include "core/LogSystem.h"
#include "objects/Ship.h"

FleetSystem::FleetSystem() = default;

FleetSystem::~FleetSystem() = default;

void FleetSystem::Init()
{
    LogMsg("FleetSystem::Init", 3);
}

void FleetSystem::Update() {}

// The galaxy holds no fleets until the fleet rules exist: nothing to find,
// move or update yet.
Fleet* FleetSystem::FindFleet(unsigned id) const
{
    return nullptr;
}

Fleet* FleetSystem::GetShipFleet(const Ship* ship) const
{
    if (!ship || !ship->IsFleetShip() || ship->GetFleetId() == 0)
        return nullptr;
    return FindFleet(ship->GetFleetId());
}

void FleetSystem::TeleportShipToHangar(Ship* ship, MID destination) {}

void FleetSystem::OnShipDestroyed(Ship* ship) {}

void FleetSystem::OnShipRemoved(Ship* ship) {}
