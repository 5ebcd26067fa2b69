/*
 * Requests the special attack unless it is running or has just finished, and turns the person
 * toward any target; it completes in the same call without waiting for the attack.
 */
#include "ai/TaskCreateFireLine.h"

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

int TaskCreateFireLine::Run(Mobile* person, float dt)
{
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    if (!DataOf(person))
        return TaskResult_Failed;
    const float finished = people.GetFinishedActionTime(person, kSpecialAttack1);
    // With a finish time of 10.0, a call at 10.3 requests nothing and one at 10.6 does; -1 skips
    // that wait.
    if ((finished == -1.0f || GameNow() - finished > 0.5f) && !world.IsActionCurrent(person, kSpecialAttack1))
        people.RequestAction(person, kSpecialAttack1);
    if (Mobile* target = TargetOf(person))
        TurnTowards(person, people.GetPosition(target), dt, true);
    return TaskResult_Complete;
}
