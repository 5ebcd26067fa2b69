/*
 * Advances a pilot's ship by one step toward its activity's target. The navigation stage held in
 * the pilot's ActivityData carries the progress from call to call: with no stage set, one is
 * chosen and the switch below reads it in the same call. Without a target no stage is run, and the
 * ship jumps out instead.
 */
#include "ai/TaskPathToTarget.h"

#include "ai/ActivityData.h"
#include "ai/ActivitySystem.h"
#include "ai/ActivityWorld.h"
#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/ShipTaskWorld.h"
#include "ai/TaskSupport.h"
#include "core/LogSystem.h"
#include "core/SceneType.h"

int TaskPathToTarget::Run(Mobile* mobile, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    const FlightWorld& flightWorld = *FlightWorld::Get();
    FlightSystem& flight = *FlightSystem::Get();
    Mobile* ship = ShipOfTaskPilot(mobile);
    ActivityData* data = ship ? world.GetActivityData(mobile) : nullptr;
    if (!data)
        return TaskResult_Failed;
    if (world.GetSceneKind(ship) != SceneType_Stellar)
        return TaskResult_Failed;
    Scene* scene = flightWorld.GetStellarOf(ship);

    Mobile* goal = ActivitySystem::Get()->GetTarget(mobile);
    if (!goal)
    {
        // The target is gone: the ship leaves, and its fleet hears of it.
        if (flightWorld.IsWormholeTunnel(scene))
            return flight.HoldAtStablePoint(mobile, scene, ship, dt);
        // Once the jump is engaged, later calls return here, so neither EngageJump nor the message
        // to the fleet is issued again.
        if (flightWorld.IsJumpEngaged(ship))
            return flight.HoldCourseDuringJump(ship, scene, mobile, dt);
        ShipTaskWorld::Get()->EngageJump(ship);
        if (flightWorld.HasFleet(ship))
            ShipTaskWorld::Get()->SendTargetDestroyedMessage(mobile);
        return TaskResult_Complete;
    }
    DiagnoseNavigationStage(mobile, ship, data->GetNavigationStage());
    if (data->GetNavigationStage() == NavigationStage_None)
    {
        // A wormhole route is planned only for a target in another scene, and before the stage is
        // chosen.
        if (!flightWorld.IsInScene(goal, scene))
            flight.PlanWormholeRoute(mobile);
        if (!ChooseRouteStage(*data, mobile, ship, scene, goal))
            return TaskResult_Failed;
    }
    switch (data->GetNavigationStage())
    {
    case NavigationStage_FlyingToTarget:
    {
        const float radius = TargetArrivalRadius(goal);
        const int step = flight.FlyToMobile(goal, scene, mobile, ship, radius, dt);
        // Arrived, it stays there braking: only another order or a fight
        // moves the pilot on.
        if (step == TaskResult_Complete)
        {
            flight.Brake(mobile, dt);
            return TaskResult_Ongoing;
        }
        // Both an unfinished and a failed step come through here; the step's own result is passed
        // on unchanged.
        flight.FlyHalfSpeed(mobile, dt);
        return step;
    }
    case NavigationStage_WaitingForFleet:
    {
        const int step = flight.WaitForFleetAtStablePoint(ship, mobile, dt);
        if (step != TaskResult_Complete)
            return step;
        // After the wait the stage is chosen afresh, but it is the next call that acts on it.
        return ChooseRouteStage(*data, mobile, ship, scene, goal) ? TaskResult_Ongoing : TaskResult_Failed;
    }
    default:
        return RunRouteStage(*data, mobile, ship, scene, goal, dt);
    }
}
