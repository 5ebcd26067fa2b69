/*
 * Walks or runs a follower to a point 3 units to the side of its leader. Run stops the earlier
 * movement first, then works out a stopping distance from both bodies' sizes and passes the move
 * to PathSystem. With no leader in the scene it stands and waits instead of failing.
 */
#include "ai/TaskFollowLeader.h"

#include "ai/ActivityData.h"
#include "ai/ActivityWorld.h"
#include "ai/PathSystem.h"
#include "ai/TaskSupport.h"
#include "core/LogSystem.h"

namespace
{
constexpr int kFollowerWildFaction = 6;
// Beside the leader, and how much nearer a walker closes in before it stops.
constexpr float kFollowSide = 3.0f;
constexpr float kFollowGap = 12.0f;
constexpr float kFollowCloseIn = 7.0f;
constexpr float kFollowMaxTurn = 45.0f;
}

int TaskFollowLeader::Run(Mobile* mobile, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    if (!IsTaskPerson(mobile))
        return TaskResult_Failed;
    if (world.GetSceneKind(world.GetOutermost(mobile)) < 0)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    const bool wasMoving = StopMovingForTask(mobile);
    Mobile* leader = world.GetMobileInSceneOf(mobile, world.GetActivityData(mobile)->GetLeader());
    if (!leader)
        return TaskResult_Ongoing;

    // With both radii 1, a standing follower has an arrival distance of 2 + 12 + 1 = 15 and a
    // moving one 8. The gap between them keeps it from starting and stopping at each small step of
    // the leader.
    float arrival = 2.0f * world.GetBoundingRadius(mobile) + kFollowGap + world.GetBoundingRadius(leader);
    if (wasMoving)
        arrival -= kFollowCloseIn;
    const Ogre::Vector3 leaderPosition = world.GetPosition(leader);
    const float distance = world.GetPosition(mobile).distance(leaderPosition);
    // In that example a standing follower runs when the leader is more than 30 away.
    const int move = distance > 2.0f * arrival ? TaskAction::kRun : TaskAction::kWalk;
    const float side = world.GetFaction(mobile) == kFollowerWildFaction ? -kFollowSide : kFollowSide;
    const Ogre::Vector3 point = leaderPosition + world.GetOrientation(leader) * Ogre::Vector3(side, 0.0f, 0.0f);
    PathSystem::Get()->MoveToPosition(point, mobile, arrival, dt, move, TaskAction::kWalk, kFollowMaxTurn);
    return TaskResult_Ongoing;
}
