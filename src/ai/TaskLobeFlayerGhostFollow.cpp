/*
 * Walks a ghost after the player while he is within 75 units of the place where it was spawned,
 * and back to that place otherwise. The choice is made afresh on each run from the two positions,
 * so nothing has to be remembered. Without a player in the scene the ghost stands still.
 */
#include "ai/TaskLobeFlayerGhostFollow.h"

#include "ai/ActivityWorld.h"
#include "ai/PathSystem.h"
#include "ai/TaskSupport.h"
#include "core/LogSystem.h"
#include "core/SceneType.h"

namespace
{
// How far from its haunt the ghost follows the player.
constexpr float kGhostLeash = 75.0f;
constexpr float kGhostHomeArrival = 10.0f;
constexpr float kGhostFollowArrival = 15.0f;
constexpr float kGhostFollowArrivalMoving = 8.0f;
constexpr float kGhostMaxTurn = 45.0f;
}

int TaskLobeFlayerGhostFollow::Run(Mobile* mobile, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    if (!IsTaskPerson(mobile))
        return TaskResult_Failed;
    if (world.GetSceneKind(world.GetOutermost(mobile)) != SceneType_Landscape || !world.IsSpawned(mobile))
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    // A walking ghost closes in to 8 but a standing one starts at 15, so small steps of the player
    // do not set it off again.
    const bool wasMoving = StopMovingForTask(mobile);
    Mobile* player = world.GetPlayerPerson();
    if (!player || !world.IsInSameScene(mobile, player))
        return TaskResult_Ongoing;

    const Ogre::Vector3 haunt = world.ProjectOntoTerrain(mobile, world.GetSpawnPosition(mobile));
    const Ogre::Vector3 playerPosition = world.ProjectOntoTerrain(mobile, world.GetPosition(player));
    PathSystem& paths = *PathSystem::Get();
    // Squares are compared to save a root: a player 80 from the haunt gives 6400, over 5625, and
    // the ghost goes home.
    if (haunt.squaredDistance(playerPosition) > kGhostLeash * kGhostLeash)
        paths.MoveToPosition(haunt, mobile, kGhostHomeArrival, dt, TaskAction::kWalk, TaskAction::kWalk, kGhostMaxTurn);
    else
        paths.MoveToTarget(player, mobile, wasMoving ? kGhostFollowArrivalMoving : kGhostFollowArrival, dt,
                           TaskAction::kWalk, TaskAction::kWalk, kGhostMaxTurn);
    return TaskResult_Ongoing;
}
