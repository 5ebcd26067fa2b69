/*
 * Lookups shared by the pilot tasks. A null pilot is not passed on to the systems, and a failed
 * lookup asserts but still returns null or false, so callers have to test the result.
 */
#include "ai/TaskPilotSupport.h"

#include <algorithm>

#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

namespace pilottask
{
Mobile* ShipOf(Mobile* pilot)
{
    Mobile* ship = pilot ? FlightSystem::Get()->GetShipOfPilot(pilot, true) : nullptr;
    GAME_ASSERT(ship);
    return ship;
}

PilotData* PilotOf(Mobile* pilot)
{
    PilotData* data = pilot ? FlightWorld::Get()->GetPilotData(pilot) : nullptr;
    GAME_ASSERT(data);
    return data;
}

bool ShipAndPilot(Mobile* pilot, Mobile*& ship, PilotData*& data)
{
    ship = ShipOf(pilot);
    // Without a ship the second lookup is skipped, so only the first one asserts.
    data = ship ? PilotOf(pilot) : nullptr;
    return ship && data;
}

bool HasEngine(Mobile* ship)
{
    const bool present = ship && FlightWorld::Get()->GetEngine(ship).present;
    GAME_ASSERT(present);
    return present;
}

float SecondsSinceArrival(Mobile* ship)
{
    const FlightShipInfo info = FlightWorld::Get()->GetShipInfo(ship);
    // Entering the scene at 100 and leaving a jump at 110 gives 10 seconds at time 120.
    return GameNow() - std::max(info.timeEnteredScene, info.timeJumpExit);
}
}
