#include "ai/TaskExitStation.h"

#include "ai/ActivityWorld.h"
#include "ai/FlightSystem.h"
#include "ai/ShipTaskWorld.h"
#include "core/LogSystem.h"
#include "core/SceneType.h"

namespace
{
// Gets the ship out of the station it is parked in; false when the station
// cannot launch it.
bool LaunchFromStation(Mobile* ship)
{
    const ShipTaskWorld& ships = *ShipTaskWorld::Get();
    Mobile* carrier = ships.GetStationCarrier(ship);
    if (!carrier || !ships.HasDock(carrier))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (ships.IsQueuedToLaunch(carrier, ship, true))
        return true;
    // A ship already beyond the station's rooms (the hangar's mouth) needs
    // no turn in the queue.
    if (ActivityWorld::Get()->IsInCurrentScene(ship) && !ships.IsInsideRoomPiece(ship))
    {
        ships.FinishLaunch(ship, carrier);
        return true;
    }
    ships.QueueForLaunch(carrier, ship);
    return true;
}
}

int TaskExitStation::Run(Mobile* mobile, float)
{
    if (!mobile)
        return TaskResult_Failed;
    Mobile* ship = FlightSystem::Get()->GetShipOfPilot(mobile, true);
    if (!ship)
        return TaskResult_Failed;
    switch (ActivityWorld::Get()->GetSceneKind(ship))
    {
    case SceneType_Stellar:
        return TaskResult_Complete;
    case SceneType_Station:
        return LaunchFromStation(ship) ? TaskResult_Ongoing : TaskResult_Failed;
    default:
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
}
