#include "travel/DockSystem.h"

#include "core/LogSystem.h"
#include "core/Mobile.h"
#include "core/UniverseSystem.h"
#include "world/Station.h"

DockSystem::DockSystem() = default;

DockSystem::~DockSystem() = default;

void DockSystem::Init()
{
    LogMsg("DockSystem::Init", 3);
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
    UniverseSystem* universe = UniverseSystem::Get();
    if (Station* station = universe ? universe->GetStation(mobile->GetDockStation(), true) : nullptr)
        if (station->GetDockSpotOccupant(mobile->GetDockSpot()) == mobile->GetMID())
            station->ReleaseDockSpot(mobile->GetDockSpot());
    mobile->ClearDockSpot();
}
