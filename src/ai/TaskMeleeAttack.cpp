/*
 * Tries a melee attack on each run while the target can be found, and completes when there is
 * none.
 */
#include "ai/TaskMeleeAttack.h"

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

int TaskMeleeAttack::Run(Mobile* person, float)
{
    TacticData* data = DataOf(person);
    if (!data)
        return TaskResult_Failed;
    if (TargetMIDOf(person) == 0)
        return TaskResult_Complete;
    if (Mobile* target = TargetOf(person))
    {
        TacticWorld::Get()->TryMeleeAttack(target, person);
        return TaskResult_Ongoing;
    }
    // The target has a MID but can no longer be found, so the throttle is cleared to let a new
    // choice be made without waiting.
    data->ClearChooseTargetThrottle();
    return TaskResult_Complete;
}
