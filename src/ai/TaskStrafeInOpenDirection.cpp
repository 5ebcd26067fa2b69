/*
 * Repeats a sidestep request on each run, with the side and its start time kept in the person's
 * tactic data so that the direction holds between runs. It answers ongoing for as long as that
 * data exists.
 */
#include "ai/TaskStrafeInOpenDirection.h"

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

int TaskStrafeInOpenDirection::Run(Mobile* person, float)
{
    TacticData* data = DataOf(person);
    if (!data)
        return TaskResult_Failed;
    const float now = GameNow();
    if (data->m_strafeAction == 0 || now - data->m_timeStrafeBegan > 2.0f)
    {
        // The last side plays no part in the draw, so it can come up again. A strafe begun at 10.0
        // is still kept at 12.0 and redrawn at 12.1.
        data->m_strafeAction = MathUtil::Rand() % 2 == 0 ? kStrafeRight : kStrafeLeft;
        data->m_timeStrafeBegan = now;
    }
    const ActivityWorld& people = *ActivityWorld::Get();
    if (people.HasAction(person, data->m_strafeAction))
        people.RequestAction(person, data->m_strafeAction);
    return TaskResult_Ongoing;
}
