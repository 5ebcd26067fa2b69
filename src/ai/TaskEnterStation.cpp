/*
 * Brings the pilot's ship home in stages, picked afresh each tick from where the ship is. Out of
 * docking range it flies toward the station; in range it joins the dock's queue, holds nearby
 * while queued, and brakes once a station is docking it. The flying stages return ongoing at best,
 * so arrival is judged by ArrivalInStation when the ship is inside a station.
 */
#include "ai/TaskEnterStation.h"

#include "ai/ActivityWorld.h"
#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/ShipTaskWorld.h"
#include "ai/TaskSupport.h"
#include "core/LogSystem.h"
#include "core/SceneType.h"

namespace
{
// How close to the home base the ship heads, and where it stops while it
// waits its turn in the dock's queue.
constexpr float kDockApproachRadius = 1.0f;
// Being below 1, it makes the ship stop well inside the docking range: for a range of 300 it would
// brake within 198.
constexpr float kDockWaitRangeFactor = 0.66f;
}

int TaskEnterStation::Run(Mobile* mobile, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    const ShipTaskWorld& ships = *ShipTaskWorld::Get();
    FlightSystem& flight = *FlightSystem::Get();
    Mobile* ship = ShipOfTaskPilot(mobile);
    if (!ship)
        return TaskResult_Failed;
    const int kind = world.GetSceneKind(ship);
    Mobile* home = world.GetMobile(ships.GetHomeBaseMID(ship));
    if (kind < 0 || !home || !ships.IsStationShip(home))
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    // Inside: home when it is the home station's interior.
    if (kind == SceneType_Station)
        return ArrivalInStation(ship, home);
    if (kind != SceneType_Stellar || !world.IsInSameScene(ship, home))
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    Scene* scene = FlightWorld::Get()->GetStellarOf(ship);
    if (!ships.IsInDockingRange(home, ship, 1.0f))
    {
        // The direct course and the separation are skipped on a tick when obstacle avoidance
        // steers; the half speed applies either way.
        if (!flight.AvoidLargeObstacleToward(mobile, dt, home))
        {
            flight.FlyToMobile(home, scene, mobile, ship, kDockApproachRadius, dt);
            flight.Separate(mobile, dt);
        }
        flight.FlyHalfSpeed(mobile, dt);
        return TaskResult_Ongoing;
    }
    // The beam has it: it only keeps still.
    if (ships.GetDockingStation(ship) != 0)
    {
        flight.Brake(mobile, dt);
        return TaskResult_Ongoing;
    }
    // Tested before QueueForDocking so that a waiting ship is not queued twice. It keeps heading
    // for the station until it is near enough to brake.
    if (ships.IsQueuedToDock(home, ship))
    {
        flight.FlyToMobile(home, scene, mobile, ship, kDockApproachRadius, dt);
        flight.Separate(mobile, dt);
        if (ships.IsInDockingRange(home, ship, kDockWaitRangeFactor))
            flight.Brake(mobile, dt);
        else
            flight.FlyHalfSpeed(mobile, dt);
        return TaskResult_Ongoing;
    }
    if (!ships.QueueForDocking(home, ship))
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    // Only the tick that joins the queue gets here; later ones take the queued branch above.
    flight.Brake(mobile, dt);
    flight.Separate(mobile, dt);
    return TaskResult_Ongoing;
}
