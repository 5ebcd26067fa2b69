/*
 * Picks a clear spot for the turret kit on a widening spiral around the person, then moves him
 * there. The spot is kept in m_posConstructedTurret, where zero means none chosen, so later ticks
 * skip the search. Arrival sets the flag that TaskConstructTurret waits for.
 */
#include "ai/TaskFindClearConstructionSpot.h"

#include <algorithm>
#include <cmath>

#include "ai/ActivityWorld.h"
#include "ai/FlightWorld.h"
#include "ai/PathSystem.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "ai/TargetQuery.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"

using namespace tactic;

int TaskFindClearConstructionSpot::Run(Mobile* person, float dt)
{
    TacticData* data = DataOf(person);
    if (!data)
        return TaskResult_Failed;
    if (data->m_arrivedAtConstructionSpot)
        return TaskResult_Complete;
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    if (data->m_posConstructedTurret == Ogre::Vector3::ZERO)
    {
        if (!world.HasInventoryItem(person, kTurretKitName))
        {
            GAME_ASSERT_FAIL();
            return TaskResult_Failed;
        }
        const Ogre::Vector3 own = people.GetPosition(person);
        const Ogre::Quaternion facing = people.GetOrientation(person);
        // Each try turns 45 degrees and goes 3 units farther: i = 0 tests his own place, i = 1 a
        // point 3 units off at 45 degrees, i = 8 one 24 units straight ahead, and i = 24 the last,
        // at 72 units.
        for (int i = 0; i < 25; ++i)
        {
            const Ogre::Quaternion turn(Ogre::Degree(45.0f * float(i)), Ogre::Vector3::UNIT_Y);
            const Ogre::Vector3 spot = own + facing * (turn * Ogre::Vector3::NEGATIVE_UNIT_Z) * (3.0f * float(i));
            if (world.IsKitSpotClear(spot, person, 5.0f))
            {
                data->m_posConstructedTurret = spot;
                break;
            }
        }
        if (data->m_posConstructedTurret == Ogre::Vector3::ZERO)
            return TaskResult_Failed;
    }
    const int result =
        PathSystem::Get()->MoveToPosition(data->m_posConstructedTurret, person, 2.0f, dt, kRun, kWalk, 45.0f);
    if (result == PathResult_Found)
    {
        data->m_arrivedAtConstructionSpot = true;
        return TaskResult_Complete;
    }
    // Both path results mean that he is still on his way. On failure the spot stays stored, so
    // another run heads for the same one.
    return result == PathResult_StraightPath || result == PathResult_ComplexPath ? TaskResult_Ongoing
                                                                                 : TaskResult_Failed;
}
