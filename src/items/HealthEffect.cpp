/*
 * Adds health in proportion to the time since the last update, so the healing rate does not depend
 * on the frame rate. Nothing is added to a target without health or to a person whose death action
 * is running.
 */
#include "items/HealthEffect.h"

#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "missions/SkillSystem.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/Person.h"

void HealthEffect::Update(Mobile* target)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    HealthData* health = target->GetHealthData();
    if (!health || health->m_health <= 0.0f)
        return;
    const Person* person = target->IsMobileType(MobileType_Person) ? target->AsPerson() : nullptr;
    if (person && person->GetActionData()->IsActionCurrent(ActionType_Die))
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    const float dt = now - m_timeLastUpdate;
    m_timeLastUpdate = now;
    const float skill = person ? SkillSystem::Get()->GetHealingMultiplier(person) : 1.0f;
    // With skill 1.2, modifier 5, 0.1 s and a faction ratio of 1, this adds 0.6 points.
    health->AddHealth(skill * m_modifier * dt * DamageSystem::Get()->GetFactionHealthRatio(target));
    UpdateStimMeter(target);
}
