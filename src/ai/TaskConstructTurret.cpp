/*
 * Uses the turret kit once TaskFindClearConstructionSpot has brought the person to the spot, then
 * waits for the build action to end. Progress lives in TacticData as flags for arrived, began and
 * complete, so the task object keeps none of it.
 */
#include "ai/TaskConstructTurret.h"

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

int TaskConstructTurret::Run(Mobile* person, float)
{
    TacticData* data = DataOf(person);
    if (!data)
        return TaskResult_Failed;
    if (!data->m_arrivedAtConstructionSpot)
        return TaskResult_Ongoing;
    if (data->m_constructionComplete)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    if (data->m_constructionBegan)
    {
        // Both checks are needed: a requested action may not be current yet, and testing only the
        // current one could end the task before the build starts.
        if (!people.IsActionRequested(person, kConstruct) && !world.IsActionCurrent(person, kConstruct))
        {
            data->m_constructionComplete = true;
            return TaskResult_Complete;
        }
        return TaskResult_Ongoing;
    }
    if (!world.HasInventoryItem(person, kTurretKitName))
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    if (world.UseInventoryItem(person, kTurretKitName))
        data->m_constructionBegan = true;
    else
    {
        // The kit is refused here: look for another spot.
        data->m_arrivedAtConstructionSpot = false;
        // Zero stands for no spot chosen, which makes TaskFindClearConstructionSpot search again.
        data->m_posConstructedTurret = Ogre::Vector3::ZERO;
    }
    return TaskResult_Ongoing;
}
