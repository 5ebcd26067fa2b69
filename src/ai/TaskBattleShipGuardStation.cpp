/*
 * Holds a battleship at the guard point of its home station: it steers there at half speed and
 * brakes once near. The run answers Ongoing whether it flies or holds, so reaching the point does
 * not end the task.
 */
#include "ai/TaskBattleShipGuardStation.h"

#include "ai/ActivityWorld.h"
#include "ai/FlightSystem.h"
#include "ai/ShipTaskWorld.h"
#include "ai/TaskSupport.h"
#include "core/LogSystem.h"

namespace
{
// Within this of the guard point the battleship holds still.
constexpr float kGuardHoldRadius = 250.0f;
}

int TaskBattleShipGuardStation::Run(Mobile* mobile, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    const ShipTaskWorld& ships = *ShipTaskWorld::Get();
    FlightSystem& flight = *FlightSystem::Get();
    Mobile* ship = ShipOfTaskPilot(mobile);
    if (!ship)
        return TaskResult_Failed;
    Mobile* home = world.GetMobile(ships.GetHomeBaseMID(ship));
    if (!ships.IsBattleship(ship) || !home || !ships.IsStationShip(home))
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    const Ogre::Vector3 guard = ships.GetBattleshipGuardPosition(home);
    // Both sides are squared: at 200 away, 40000 is under 62500 and the ship brakes; at exactly
    // 250 it still flies.
    if (world.GetPosition(ship).squaredDistance(guard) < kGuardHoldRadius * kGuardHoldRadius)
    {
        flight.Brake(mobile, dt);
        // The task also runs off scene, where the roll is left out.
        if (world.IsInCurrentScene(ship))
            flight.Roll(mobile, dt);
    }
    else
    {
        flight.SteerTowardsPosition(mobile, dt, guard);
        flight.FlyHalfSpeed(mobile, dt);
    }
    return TaskResult_Ongoing;
}
