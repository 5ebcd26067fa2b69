/*
 * Speeds up a fixed list of weapon and attack actions for a person and removes the speedup at the
 * end. The start and end walk the same list, so an action added there is covered by both. Between
 * them, the updates just refresh the stim meter.
 */
#include "items/FocusEffect.h"

#include <cmath>
#include <limits>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "items/EffectSystem.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/Person.h"

namespace
{
constexpr int kSpedUp[] = {ActionType_FastRepeatingWeapon, ActionType_NonRepeatingWeapon, ActionType_SlowChargedWeapon,
                           ActionType_FastAttack,          ActionType_SlowAttack,         ActionType_SpecialAttack1};
}

bool FocusEffect::CanStart(Mobile* target, std::string& message)
{
    Person* person = RequirePerson(target);
    if (!person)
        return false;
    if (EffectSystem::Get()->HasEffect(person, EffectType_Berserk))
    {
        message = TextDirectory::Get()->LookupText("CANT_FOCUS_AND_BERSERK_AT_SAME_TIME");
        return false;
    }
    return true;
}

bool FocusEffect::Start(Mobile* target)
{
    Person* person = RequirePerson(target);
    if (!person)
        return false;
    ActionData& actions = *person->GetActionData();
    // The whole list is checked for normal speed before the first change is made.
    for (int type : kSpedUp)
        GAME_ASSERT(actions.GetActionSpeed(type, false) == 1.0f);
    for (int type : kSpedUp)
    {
        actions.RemoveActionSpeedup(type);
        // A modifier of 0.5 gives a factor of 1.5.
        actions.AddActionSpeedup(type, 1.0f + m_modifier);
    }
    return true;
}

void FocusEffect::Update(Mobile* target)
{
    UpdateStimMeter(target);
}

void FocusEffect::End(Mobile* target)
{
    Person* person = RequirePerson(target);
    if (!person)
        return;
    ActionData& actions = *person->GetActionData();
    for (int type : kSpedUp)
    {
        // The speed is a computed float, so it is compared with a tolerance. The modifier must
        // still be the one used at the start.
        GAME_ASSERT(std::fabs(actions.GetActionSpeed(type, false) - (1.0f + m_modifier)) <=
                    std::numeric_limits<float>::epsilon());
        actions.RemoveActionSpeedup(type);
    }
}
