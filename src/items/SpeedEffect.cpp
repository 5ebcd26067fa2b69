/*
 * Scales a person's walk multiplier and the speed of the walk and run actions by one factor, so
 * that movement and action change together. Start expects both to be at 1.0, and End puts them
 * back. End works the factor out again from m_modifier, so the modifier must not change in
 * between.
 */
#include "items/SpeedEffect.h"

#include <cmath>
#include <limits>

#include "core/LogSystem.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/Person.h"
#include "physics/PersonMovementData.h"

namespace
{
constexpr int kSpedUp[] = {ActionType_Walk, ActionType_Run};
}

bool SpeedEffect::Start(Mobile* target)
{
    Person* person = RequirePerson(target);
    if (!person)
        return false;
    // A modifier of 0.5 gives 1.5, half as fast again; -0.25 gives 0.75.
    const float factor = 1.0f + m_modifier;
    PersonMovementData& movement = *person->GetMovementData();
    GAME_ASSERT(movement.walk_speed_mult == 1.0f);
    movement.walk_speed_mult = factor;
    ActionData& actions = *person->GetActionData();
    for (int type : kSpedUp)
    {
        GAME_ASSERT(actions.GetActionSpeed(type, false) == 1.0f);
        // An earlier speedup of the action is taken off first, so the new factor takes its place.
        actions.RemoveActionSpeedup(type);
        actions.AddActionSpeedup(type, factor);
    }
    return true;
}

void SpeedEffect::Update(Mobile* target)
{
    UpdateStimMeter(target);
}

void SpeedEffect::End(Mobile* target)
{
    Person* person = RequirePerson(target);
    if (!person)
        return;
    const float factor = 1.0f + m_modifier;
    PersonMovementData& movement = *person->GetMovementData();
    GAME_ASSERT(movement.walk_speed_mult == factor);
    movement.walk_speed_mult = 1.0f;
    ActionData& actions = *person->GetActionData();
    for (int type : kSpedUp)
    {
        // The multiplier above is read back just as it was stored and can be compared exactly; the
        // action speed comes from a call, so a tiny difference is allowed.
        GAME_ASSERT(std::fabs(actions.GetActionSpeed(type, false) - factor) <= std::numeric_limits<float>::epsilon());
        actions.RemoveActionSpeedup(type);
    }
}
