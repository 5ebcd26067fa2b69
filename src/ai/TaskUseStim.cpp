/*
 * Uses a health stim once health is at 0.55 or below and stims are not blocked.
 */
#include "ai/TaskUseStim.h"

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

int TaskUseStim::Run(Mobile* person, float)
{
    const TacticWorld& world = *TacticWorld::Get();
    if (!DataOf(person))
        return TaskResult_Failed;
    // Not needing a stim, or being blocked from one, counts as complete; failure is left for a
    // stim that could not be used.
    if (HealthFraction(person) > 0.55f || world.IsStimBlocked(person))
        return TaskResult_Complete;
    return world.UseHealthStim(person) ? TaskResult_Complete : TaskResult_Failed;
}
