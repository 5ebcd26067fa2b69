/*
 * Flies an alien fighter to the target its pilot's activity holds, by jump where the request
 * succeeds, and keeps it there. Each tick checks the stages in order: no target, jump pending,
 * jump engaged, jump requested, then plain flight. The stage is read back from the ship every
 * time, as the task stores nothing. While there is a target the run never answers Complete, so
 * arrival does not end it.
 */
#include "ai/TaskAlienFighterInvadeStation.h"

#include "ai/ActivitySystem.h"
#include "ai/ActivityWorld.h"
#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/ShipTaskWorld.h"
#include "ai/TaskSupport.h"
#include "core/SceneType.h"

int TaskAlienFighterInvadeStation::Run(Mobile* mobile, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    const FlightWorld& flightWorld = *FlightWorld::Get();
    FlightSystem& flight = *FlightSystem::Get();
    Mobile* ship = ShipOfTaskPilot(mobile);
    if (!ship)
        return TaskResult_Failed;
    if (world.GetSceneKind(ship) != SceneType_Stellar)
        return TaskResult_Failed;
    Scene* scene = flightWorld.GetStellarOf(ship);
    Mobile* goal = ActivitySystem::Get()->GetTarget(mobile);
    if (!goal)
    {
        // Nothing left to invade: the fighter leaves.
        if (flightWorld.IsJumpEngaged(ship))
            return flight.HoldCourseDuringJump(ship, scene, mobile, dt);
        ShipTaskWorld::Get()->EngageJump(ship);
        return TaskResult_Complete;
    }
    if (flightWorld.IsJumpPending(ship))
    {
        // Outside the current scene a pending jump is only waited out, without steering.
        if (flightWorld.IsCurrentScene(scene))
        {
            if (!flight.AvoidLargeObstacleToward(mobile, dt, goal))
            {
                flight.SteerTowardsPosition(mobile, dt, world.GetPosition(goal));
                flight.Separate(mobile, dt);
            }
            flight.FlyHalfSpeed(mobile, dt);
        }
        return TaskResult_Ongoing;
    }
    if (flightWorld.IsJumpEngaged(ship))
    {
        const int step = flight.HoldCourseDuringJump(ship, scene, mobile, dt);
        // The end of the jump is not the end of the task: Complete becomes Ongoing so that later
        // ticks go on toward the station, while a failure passes through.
        return step == TaskResult_Complete ? TaskResult_Ongoing : step;
    }
    if (flightWorld.RequestJump(goal, ship))
        return TaskResult_Ongoing;
    const float radius = TargetArrivalRadius(goal);
    const int step = flight.FlyToMobile(goal, scene, mobile, ship, radius, dt);
    if (step == TaskResult_Complete)
    {
        flight.Brake(mobile, dt);
        return TaskResult_Ongoing;
    }
    flight.FlyFullSpeed(mobile, dt, true);
    return step;
}
