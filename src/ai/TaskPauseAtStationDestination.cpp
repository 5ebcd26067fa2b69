/*
 * Holds a person at a station destination until the path's departure time, steering on every
 * successful call, even the one that reports Complete.
 */
#include "ai/TaskPauseAtStationDestination.h"

#include "ai/ActivityWorld.h"
#include "ai/PathData.h"
#include "ai/PathSystem.h"
#include "ai/TaskSupport.h"
#include "core/TimeSystem.h"

int TaskPauseAtStationDestination::Run(Mobile* mobile, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    PathData* path = IsTaskPerson(mobile) ? world.GetPathData(mobile) : nullptr;
    if (!path)
        return TaskResult_Failed;
    // The inverse orientation turns the stored direction into the person's own frame.
    const Ogre::Vector3 facing =
        world.GetOrientation(mobile).Inverse() * path->GetStationDestination().m_directionFacePurpose;
    PathSystem::Get()->Steer(facing, dt, true, mobile);
    return GameNow() < path->time_depart_station_destination ? TaskResult_Ongoing : TaskResult_Complete;
}
