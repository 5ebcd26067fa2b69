/*
 * Each run asks for the third special attack if the person has that action, turns him toward his
 * target if there is one, and reports complete without waiting for the attack to play out.
 */
#include "ai/TaskShootRayBeam.h"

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

int TaskShootRayBeam::Run(Mobile* person, float dt)
{
    const ActivityWorld& people = *ActivityWorld::Get();
    if (!DataOf(person))
        return TaskResult_Failed;
    if (people.HasAction(person, kSpecialAttack3))
        people.RequestAction(person, kSpecialAttack3);
    // Having no target skips the turn only; the attack request above still stands.
    if (Mobile* target = TargetOf(person))
        TurnTowards(person, people.GetPosition(target), dt, true);
    return TaskResult_Complete;
}
