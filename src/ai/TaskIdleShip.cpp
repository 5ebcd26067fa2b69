/*
 * Picks one way of holding a ship in place on each run: at the stable point of a wormhole tunnel,
 * on course in an engaged jump, or by braking. It does not complete by itself.
 */
#include "ai/TaskIdleShip.h"

#include "ai/ActivityWorld.h"
#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/TaskSupport.h"
#include "core/LogSystem.h"
#include "core/SceneType.h"

int TaskIdleShip::Run(Mobile* mobile, float dt)
{
    const FlightWorld& flightWorld = *FlightWorld::Get();
    FlightSystem& flight = *FlightSystem::Get();
    Mobile* ship = ShipOfTaskPilot(mobile);
    if (!ship)
        return TaskResult_Failed;
    const int kind = ActivityWorld::Get()->GetSceneKind(ship);
    if (kind < 0)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    // Parked in a station or on a planet, a ship has nothing to do.
    if (kind != SceneType_Stellar)
        return TaskResult_Ongoing;
    Scene* scene = flightWorld.GetStellarOf(ship);
    // The tunnel is tested first, so there the stable point wins even over an engaged jump.
    if (flightWorld.IsWormholeTunnel(scene))
        flight.HoldAtStablePoint(mobile, scene, ship, dt);
    else if (flightWorld.IsJumpEngaged(ship))
        flight.HoldCourseDuringJump(ship, scene, mobile, dt);
    else
        flight.BrakeShip(ship, dt);
    return TaskResult_Ongoing;
}
