#include "ai/TaskEnterShip.h"

#include "ai/ActivityWorld.h"
#include "ai/FlightSystem.h"
#include "ai/ShipTaskWorld.h"
#include "ai/TaskSupport.h"
#include "core/LogSystem.h"
#include "core/SceneType.h"

int TaskEnterShip::Run(Mobile* mobile, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    const ShipTaskWorld& ships = *ShipTaskWorld::Get();
    if (!IsTaskPerson(mobile))
        return TaskResult_Failed;
    // A pilot without a ship has nothing to board, and says nothing of it.
    Mobile* ship = FlightSystem::Get()->GetShipOfPilot(mobile, false);
    if (!ship)
        return TaskResult_Failed;
    if (ships.IsAboard(mobile, ship))
        return TaskResult_Complete;
    if (world.GetParent(mobile))
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    // He walks to it only inside the station where it is parked.
    if (world.GetSceneKind(mobile) != SceneType_Station || !world.IsInSameScene(mobile, ship))
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    ships.EnterMobile(ship, mobile);
    return TaskResult_Complete;
}
