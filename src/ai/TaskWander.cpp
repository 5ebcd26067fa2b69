/*
 * Each tick lets the path system move the person about, then requests a roar once its queued time
 * is reached.
 */
#include "ai/TaskWander.h"

#include "ai/ActivityData.h"
#include "ai/ActivityWorld.h"
#include "ai/PathSystem.h"
#include "ai/TaskSupport.h"
#include "core/TimeSystem.h"

int TaskWander::Run(Mobile* mobile, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    if (!IsTaskPerson(mobile))
        return TaskResult_Failed;
    // While the person has a parent nothing else runs, so a roar falling due then waits for a
    // later tick without one.
    if (world.GetParent(mobile))
        return TaskResult_Ongoing;
    if (world.IsDiagnosed(mobile))
        world.AddDiagnosis("Wandering.\n");
    PathSystem::Get()->Wander(mobile, dt);

    ActivityData& data = *world.GetActivityData(mobile);
    const float now = GameNow();
    if (world.HasAction(mobile, TaskAction::kRoar) && data.IsTimeQueuedRoarSet() && now >= data.GetTimeQueuedRoar())
    {
        world.RequestAction(mobile, TaskAction::kRoar);
        data.SetTimeQueuedRoar(-1.0f);
        data.SetTimeLastRoar(now);
    }
    return TaskResult_Ongoing;
}
