/*
 * Holds a worker in his present direction and returns ongoing on each tick, so the task does not
 * end by itself.
 */
#include "ai/TaskFaceWork.h"

#include "ai/ActivityWorld.h"
#include "ai/PathSystem.h"
#include "ai/TaskSupport.h"

int TaskFaceWork::Run(Mobile* mobile, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    if (!IsTaskPerson(mobile))
        return TaskResult_Failed;
    // One unit along his own facing, leaving no angle to turn.
    const Ogre::Vector3 ahead =
        world.GetPosition(mobile) + world.GetOrientation(mobile) * Ogre::Vector3::NEGATIVE_UNIT_Z;
    PathSystem::Get()->TurnTowards(mobile, ahead, dt, true);
    return TaskResult_Ongoing;
}
