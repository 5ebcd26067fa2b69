#include "travel/DockSystem.h"

#include "core/LogSystem.h"
#include "world/UniverseSystem.h"
#include "objects/Dock.h"
#include "objects/Ship.h"
#include "world/Station.h"

DockSystem::DockSystem() = default;

DockSystem::~DockSystem() = default;

void DockSystem::Init()
{
    LogMsg("DockSystem::Init", 3);
}

// Pulling ships in and launching them come with the docking rules; until
// then no docking or launch is ever under way and the queues wait.
bool DockSystem::UpdateDocking(Ship* carrier, float dt)
{
    return false;
}

void DockSystem::StartNextDocking(Ship* carrier) {}

bool DockSystem::UpdateLaunching(Ship* carrier)
{
    return false;
}

void DockSystem::StartNextLaunch(Ship* carrier) {}

void DockSystem::ClearDockingShip(Ship* carrier)
{
    if (!carrier || !carrier->HasComponent(ShipComponent_Dock))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Dock* dock = carrier->GetDock();
    if (dock->GetDockingShip() == 0)
        return;
    UniverseSystem* universe = UniverseSystem::Get();
    if (Mobile* ship = universe->GetMobile(dock->GetDockingShip()))
        ReleaseDockSpot(ship);
    dock->ClearDockingShip();
}

void DockSystem::CancelDocking(Ship* ship, Ship* carrier)
{
    if (!ship || !carrier || !carrier->HasComponent(ShipComponent_Dock))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Dock* dock = carrier->GetDock();
    dock->GetDockEnterQueue().remove(ship->GetMID());
    if (dock->GetDockingShip() == ship->GetMID())
        dock->ClearDockingShip();
    ReleaseDockSpot(ship);
}

void DockSystem::ReleaseDockSpot(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!mobile->HasDockSpot())
        return;
    if (Station* station = UniverseSystem::Get()->GetStation(mobile->GetDockStation(), true))
        if (station->GetDockSpotOccupant(mobile->GetDockSpotName()) == mobile->GetMID())
            station->UnassignDockSpot(mobile->GetDockSpotName());
    mobile->ClearDockSpot();
}

const DockSpot* DockSystem::FindFreeDockSpot(const Station* station, int mobileType, bool reservedForPlayer) const
{
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    for (const DockSpot& spot : station->GetDockSpots())
        if (spot.m_type == mobileType && spot.m_reservedForPlayer == reservedForPlayer &&
            station->GetDockSpotOccupant(spot.m_name) == 0)
            return &spot;
    return nullptr;
}
