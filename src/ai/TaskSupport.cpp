/*
 * Holds checks and steps that tasks share, most of them about flying a ship along a route.
 * ChooseRouteStage stores a first stage in the ActivityData; RunRouteStage then reads it each
 * tick, runs the matching flight step and stores the following stage once that step completes. The
 * stage is what carries the route from one tick to the next, so one has to be chosen before
 * RunRouteStage is called.
 */
#include "ai/TaskSupport.h"

#include "ai/ActivityData.h"
#include "ai/ActivityWorld.h"
#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PathSystem.h"
#include "ai/ShipTaskWorld.h"
#include "ai/TaskType.h"
#include "core/LogSystem.h"

bool StopMovingForTask(Mobile* person)
{
    // Read before the requests are cancelled, so that the answer describes the person as he was on
    // entry.
    const bool wasMoving = PathSystem::Get()->IsMoving(false, person);
    ActivityWorld::Get()->CancelActionRequests(person);
    return wasMoving;
}

bool IsTaskPerson(const Mobile* mobile)
{
    if (mobile && ActivityWorld::Get()->GetActivityData(mobile))
        return true;
    GAME_ASSERT_FAIL();
    return false;
}

Mobile* ShipOfTaskPilot(Mobile* pilot)
{
    // A null pilot skips the lookup and ends in the same assertion as a pilot without a ship.
    Mobile* ship = pilot ? FlightSystem::Get()->GetShipOfPilot(pilot, true) : nullptr;
    if (!ship)
        GAME_ASSERT_FAIL();
    return ship;
}

int ArrivalInStation(Mobile* ship, Mobile* home)
{
    if (ShipTaskWorld::Get()->GetStationCarrier(ship) == home)
        return TaskResult_Complete;
    GAME_ASSERT_FAIL();
    return TaskResult_Failed;
}

float TargetArrivalRadius(Mobile* target)
{
    constexpr float kTargetArrivalFactor = 1.5f;
    constexpr float kTargetArrivalMargin = 5000.0f;
    // A target with a bounding radius of 200 gives 1.5 * 200 + 5000 = 5300, so even a tiny target
    // is kept 5000 away.
    return kTargetArrivalFactor * ActivityWorld::Get()->GetBoundingRadius(target) + kTargetArrivalMargin;
}

void DiagnoseNavigationStage(Mobile* pilot, Mobile* ship, int stage)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    if (!world.IsDiagnosed(pilot) && !world.IsDiagnosed(ship))
        return;
    // The range test guards the name table: a stage outside it prints "?" instead of indexing past
    // the names.
    const bool known = stage >= NavigationStage_None && stage <= NavigationStage_WaitingForFleet;
    world.AddDiagnosis(std::string("Navigation: ") + (known ? NavigationStageName[stage] : "?") + "\n");
}

bool ChooseRouteStage(ActivityData& data, Mobile* pilot, Mobile* ship, Scene* scene, Mobile* goal)
{
    const int stage = FlightSystem::Get()->ChooseNavigationStage(scene, goal, pilot, ship);
    // On failure the stage already in the data is left as it was.
    if (stage == NavigationStage_None)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    data.SetNavigationStage(stage);
    return true;
}

namespace
{
// The stage that begins a jump toward the destination: answers false, with
// an assertion, without a destination; with no jump under way and the
// destination too near for one, the stage becomes flying there instead and
// `switched` is set.
bool CheckJumpStage(ActivityData& data, Mobile* ship, Mobile* destination, int flyingStage, bool& switched)
{
    const FlightWorld& world = *FlightWorld::Get();
    switched = false;
    if (!destination)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The distance counts only while no jump is engaged or pending, so a jump under way is not
    // broken off as the ship draws near.
    if (!world.IsJumpEngaged(ship) && !world.IsJumpPending(ship) && !world.IsBeyondJumpThreshold(ship, destination))
    {
        data.SetNavigationStage(flyingStage);
        switched = true;
    }
    return true;
}
}

int RunRouteStage(ActivityData& data, Mobile* pilot, Mobile* ship, Scene* scene, Mobile* goal, float dt)
{
    FlightSystem& flight = *FlightSystem::Get();
    int step = TaskResult_Failed;
    int next = NavigationStage_None;
    bool switched = false;
    switch (data.GetNavigationStage())
    {
    case NavigationStage_InitJumpToWormhole:
        if (!CheckJumpStage(data, ship, flight.GetNextRouteWormhole(pilot, false), NavigationStage_FlyingToWormhole,
                            switched))
            return TaskResult_Failed;
        // The new stage is already stored, so flying there starts on the next tick.
        if (switched)
            return TaskResult_Ongoing;
        step = flight.FlyToRouteWormhole(pilot, ship, scene, dt);
        next = NavigationStage_JumpingToWormhole;
        break;
    case NavigationStage_JumpingToWormhole:
        step = flight.HoldCourseDuringJump(ship, scene, pilot, dt);
        next = NavigationStage_FlyingToWormhole;
        break;
    case NavigationStage_FlyingToWormhole:
        step = flight.FlyIntoWormhole(scene, ship, pilot, dt);
        next = NavigationStage_NavigatingWormhole;
        break;
    case NavigationStage_NavigatingWormhole:
        step = flight.HoldAtStablePoint(pilot, scene, ship, dt);
        // This switch has no case for waiting for the fleet, nor for flying to the target, so the
        // caller has to handle both stages itself; calling again in either would assert and fail.
        next = NavigationStage_WaitingForFleet;
        break;
    case NavigationStage_InitJumpToTarget:
        if (!CheckJumpStage(data, ship, goal, NavigationStage_FlyingToTarget, switched))
            return TaskResult_Failed;
        if (switched)
            return TaskResult_Ongoing;
        step = flight.FlyToTargetOrJump(goal, scene, ship, pilot, dt);
        next = NavigationStage_JumpingToTarget;
        break;
    case NavigationStage_JumpingToTarget:
        step = flight.HoldCourseDuringJump(ship, scene, pilot, dt);
        next = NavigationStage_FlyingToTarget;
        break;
    default:
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    // An ongoing or failed step leaves the stage alone, so another call would try the same step
    // again.
    if (step != TaskResult_Complete)
        return step;
    data.SetNavigationStage(next);
    return TaskResult_Ongoing;
}
