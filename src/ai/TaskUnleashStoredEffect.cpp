/*
 * Releases a stored effect when the condition for the person's faction is met, and reports
 * complete whether or not it was released, so an effect held back can still go on a later run.
 */
#include "ai/TaskUnleashStoredEffect.h"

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

int TaskUnleashStoredEffect::Run(Mobile* person, float)
{
    const TacticWorld& world = *TacticWorld::Get();
    const TacticData* data = DataOf(person);
    // Missing tactic data also counts as complete here, not as a failure.
    if (!data || !world.HasStoredEffect(person))
        return TaskResult_Complete;
    const int faction = FactionOf(person);
    if (faction == kOstravine)
    {
        Mobile* target = TargetOf(person);
        if (target &&
            ActivityWorld::Get()->GetPosition(target).distance(ActivityWorld::Get()->GetPosition(person)) <= 75.0f)
            world.UnleashStoredEffect(person, target);
    }
    else if (faction == kZozarOvizo)
    {
        // Enemies up to 8 away decide the moment only; no target is passed.
        if (data->CountEnemiesInRange(0.0f, 8.0f) > 0)
            world.UnleashStoredEffect(person, nullptr);
    }
    else
        GAME_ASSERT_FAIL();
    return TaskResult_Complete;
}
