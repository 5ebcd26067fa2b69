/*
 * Turns the person toward his target on each run or, when he has none, clears the throttle on
 * choosing one. Both ways answer ongoing; only missing tactic data makes it fail.
 */
#include "ai/TaskTurnTowardsTarget.h"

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

int TaskTurnTowardsTarget::Run(Mobile* person, float dt)
{
    TacticData* data = DataOf(person);
    if (!data)
        return TaskResult_Failed;
    if (Mobile* target = TargetOf(person))
        TurnTowards(person, ActivityWorld::Get()->GetPosition(target), dt, false);
    else
        data->ClearChooseTargetThrottle();
    return TaskResult_Ongoing;
}
