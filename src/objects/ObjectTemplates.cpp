/*
 * Scales an object's base and maximum health by one factor, cutting off fractions: a base of 75 at
 * factor 1.5 is set as 112.
 */
#include "objects/ObjectTemplates.h"

#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"

void ScaleObjectHealth(Mobile* object, float factor)
{
    HealthData* health = object ? object->GetHealthData() : nullptr;
    if (!health)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    health->SetBaseHealth(static_cast<float>(static_cast<int>(health->m_baseHealth * factor)));
    health->SetMaxHealth(static_cast<float>(static_cast<int>(health->m_maxHealth * factor)));
}
