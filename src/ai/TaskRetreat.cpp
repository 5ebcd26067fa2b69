/*
 * Uses neither the person nor the time step and returns Ongoing on every call, so it does not
 * complete or fail by itself.
 */
#include "ai/TaskRetreat.h"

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

int TaskRetreat::Run(Mobile*, float)
{
    return TaskResult_Ongoing;
}
