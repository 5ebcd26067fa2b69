/*
 * Drives each person's activity by one step per call. UpdateMobile first passes a row of checks on
 * control, stopped time, scene and containment, then finds the definition in ActivityDirectory,
 * runs the current task from TaskDirectory and lets ApplyTaskResult move the person's ActivityData
 * on. A person held back by a check keeps his state untouched and is tried again at the next call.
 * Roars are only queued here, as a time in the listener's data.
 */
#include "ai/ActivitySystem.h"

#include "ai/Activity.h"
#include "ai/ActivityData.h"
#include "ai/ActivityDirectory.h"
#include "ai/ActivityWorld.h"
#include "ai/Task.h"
#include "ai/TaskDirectory.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"

namespace
{
// Moves the activity on by what its task answered.
void ApplyTaskResult(ActivityData& data, const Activity& activity, int result)
{
    switch (result)
    {
    case TaskResult_Ongoing:
        return;
    case TaskResult_Complete:
        // With three tasks, index 1 moves on to 2, and index 2 counts as the last. A loop goes
        // through StartActivity, so it also clears the destination and target, which a restart
        // after a failure keeps.
        if (!activity.IsLastTask(data.GetTask()))
            data.NextTask();
        else if (activity.IsLooped())
            data.StartActivity(activity.GetType());
        else
            data.StartActivity(ActivityData::Activity_None);
        return;
    case TaskResult_Failed:
        GAME_ASSERT_FAIL();
        // Without a restart the failed task simply runs again next tick.
        if (activity.IsRestartOnFailure())
            data.RestartActivity();
        return;
    default:
        GAME_ASSERT_FAIL();
        return;
    }
}
}

ActivitySystem::ActivitySystem() = default;

ActivitySystem::~ActivitySystem() = default;

void ActivitySystem::Init()
{
    LogMsg("ActivitySystem::Init", 3);
}

void ActivitySystem::UpdateMobile(Mobile* mobile, float dt)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_aiDisabled)
        return;
    const ActivityWorld& world = *ActivityWorld::Get();
    world.PrefetchForTick(mobile);
    // Nobody in the object the player steers acts on his own: not the player,
    // not the passengers of his drop ship.
    if (world.IsPlayerControlled(mobile) || world.IsTimeStopped())
        return;
    Mobile* outermost = world.GetOutermost(mobile);
    if (outermost != mobile && world.IsPlayerControlled(outermost))
        return;
    ActivityData* data = world.GetActivityData(mobile);
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (data->GetActivityType() == ActivityData::Activity_None)
        return;
    const Activity* activity = ActivityDirectory::Get()->FindActivity(data->GetActivityType());
    if (!activity)
        return;
    // The scene is judged by the outermost object, so a pilot counts as being where his ship is.
    const bool inScene = world.IsInCurrentScene(outermost);
    if (!inScene && activity->IsActiveSceneOnly())
        return;
    if (world.GetParent(mobile) && !activity->IsPerformWhileContained())
        return;
    const int sceneKind = world.GetSceneKind(outermost);
    // A kind of -1 means no scene and passes this test, so an activity not bound to the active
    // scene can still run there.
    if (sceneKind >= 0 && !activity->AllowsSceneType(sceneKind))
        return;
    // The current task of the activity already found (GetCurrentTask would
    // look it up again).
    Task* task = TaskDirectory::Get()->GetTask(activity->GetTaskType(data->GetTask()));
    if (!task)
        return;
    const int result = inScene ? task->Run(mobile, dt) : task->RunOffScene(mobile, dt);
    ApplyTaskResult(*data, *activity, result);
}

Mobile* ActivitySystem::GetTarget(Mobile* mobile) const
{
    const ActivityWorld& world = *ActivityWorld::Get();
    // The scene is checked before the target is looked up; the result can still be null, without
    // an assertion, when the target's MID is no longer known.
    if (!mobile || world.GetSceneKind(world.GetOutermost(mobile)) < 0)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const ActivityData* data = world.GetActivityData(mobile);
    if (!data || data->GetTarget() == 0)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return world.GetMobile(data->GetTarget());
}

void ActivitySystem::BroadcastRoar(Mobile* roarer)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    const ActivityData* data = roarer ? world.GetActivityData(roarer) : nullptr;
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!data->IsBroadcastRoar())
        return;
    const float now = GameNow();
    for (Mobile* other : world.QueryNearbyMobiles(world.GetPosition(roarer), data->GetRoarBroadcastRadius()))
    {
        ActivityData* listener = world.GetActivityData(other);
        if (!listener || !world.CanAnswerRoar(other) || !listener->IsBroadcastRoar())
            continue;
        // A listener that roared at 100 with a period of 30 ignores a roar at 120. One with a roar
        // already queued keeps its first time, so repeated roars cannot push the answer back.
        if (now - listener->GetTimeLastRoar() < listener->GetMinRoarPeriod() || listener->IsTimeQueuedRoarSet())
            continue;
        // With a chance of 0.75, a draw of 0.8 stays silent and a draw of 0.5 answers.
        if (MathUtil::Random01() > listener->GetChanceRepeatRoar())
            continue;
        listener->SetTimeQueuedRoar(
            now + MathUtil::RangeRandom(listener->GetRepeatRoarMinDelay(), listener->GetRepeatRoarMaxDelay()));
    }
}
