#include "ai/TaskWaitForFleetToLaunch.h"

#include "ai/ActivityWorld.h"
#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/ShipTaskWorld.h"
#include "ai/TaskSupport.h"
#include "core/LogSystem.h"
#include "core/SceneType.h"
#include "core/TimeSystem.h"

namespace
{
// Out of the hangar the ship first moves off at half speed, then holds at
// a quarter.
constexpr float kLaunchClearSeconds = 10.0f;
// How far ahead along the launch heading the way is looked along.
constexpr float kLaunchLookAhead = 5000.0f;
}

int TaskWaitForFleetToLaunch::Run(Mobile* mobile, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    const ShipTaskWorld& ships = *ShipTaskWorld::Get();
    const FlightWorld& flightWorld = *FlightWorld::Get();
    FlightSystem& flight = *FlightSystem::Get();
    if (!mobile || world.GetSceneKind(world.GetOutermost(mobile)) != SceneType_Stellar)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    Mobile* ship = ShipOfTaskPilot(mobile);
    if (!ship)
        return TaskResult_Failed;
    if (!flightWorld.HasFleet(ship))
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    const float now = GameNow();
    if (world.GetTimeEnteredScene(ship) + kLaunchClearSeconds > now)
        flight.FlyHalfSpeed(mobile, dt);
    else
        flight.FlyQuarterSpeed(mobile, dt);
    Mobile* home = world.GetMobile(ships.GetHomeBaseMID(ship));
    if (!home)
        return TaskResult_Failed;

    // Facing the way the home base sends its ships out.
    const Ogre::Vector3 heading = ships.GetLaunchOrientation(home) * Ogre::Vector3::NEGATIVE_UNIT_Z;
    const Ogre::Vector3 position = world.GetPosition(ship);
    if (!flight.AvoidLargeObstacle(mobile, dt, position + heading * kLaunchLookAhead, nullptr))
    {
        flight.SteerTowardsLocalDirection(mobile, dt, world.GetOrientation(ship).Inverse() * heading);
        flight.Separate(mobile, dt);
    }
    if (!flightWorld.IsWaitingForFleetLaunch(mobile))
        return TaskResult_Complete;
    ships.SendWaitForLaunchMessage(mobile);
    // Only the player's own ship is still to come out: he is hurried.
    Mobile* playerShip = flightWorld.GetPlayerShip();
    if (ships.IsLastToLaunchWatched(ship) && !(playerShip && ships.IsLaunchingFrom(playerShip, home)))
        ships.SendHurryToLaunchMessage(mobile);
    return TaskResult_Ongoing;
}
