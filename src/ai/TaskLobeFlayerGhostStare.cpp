/*
 * Turns a ghost toward the player on each run, at any distance within the scene, and requests a
 * roar when he is within 5 units and enough time has passed.
 */
#include "ai/TaskLobeFlayerGhostStare.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/PathSystem.h"
#include "ai/TaskSupport.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

namespace
{
constexpr float kStareRoarRange = 5.0f;
constexpr float kStareRoarPeriod = 10.0f;
}

int TaskLobeFlayerGhostStare::Run(Mobile* mobile, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    if (!IsTaskPerson(mobile))
        return TaskResult_Failed;
    if (world.GetSceneKind(world.GetOutermost(mobile)) < 0)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    Mobile* player = world.GetPlayerPerson();
    if (player && world.IsInSameScene(mobile, player))
    {
        const Ogre::Vector3 playerPosition = world.GetPosition(player);
        PathSystem::Get()->TurnTowards(mobile, playerPosition, dt, true);
        // The later of the two times counts, so entering the scene also starts the wait: entry at
        // 100 and a roar finished at 108 allow the next one after 118.
        const float since =
            std::max(world.GetTimeEnteredScene(mobile), world.GetFinishedActionTime(mobile, TaskAction::kRoar));
        if (GameNow() - since > kStareRoarPeriod &&
            world.GetPosition(mobile).squaredDistance(playerPosition) <= kStareRoarRange * kStareRoarRange)
            world.RequestAction(mobile, TaskAction::kRoar);
    }
    return TaskResult_Ongoing;
}
