/*
 * Lends the target's health data a flat damage reduction: Start sets it, Update only drives the
 * stim meter and End sets it back to zero.
 */
#include "items/ArmorEffect.h"

#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "objects/Person.h"

bool ArmorEffect::Start(Mobile* target)
{
    Person* person = RequirePerson(target);
    if (!person || !person->GetHealthData())
        return false;
    HealthData& health = *person->GetHealthData();
    // The field holds one value, not a sum, so no other reduction may be in place.
    GAME_ASSERT(health.m_pointsDamageReduction == 0.0f);
    health.m_pointsDamageReduction = m_modifier;
    return true;
}

void ArmorEffect::Update(Mobile* target)
{
    UpdateStimMeter(target);
}

void ArmorEffect::End(Mobile* target)
{
    Person* person = RequirePerson(target);
    if (!person || !person->GetHealthData())
        return;
    HealthData& health = *person->GetHealthData();
    GAME_ASSERT(health.m_pointsDamageReduction == m_modifier);
    health.m_pointsDamageReduction = 0.0f;
}
