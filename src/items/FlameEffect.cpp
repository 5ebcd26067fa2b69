/*
 * Turns the time since the last burn into energy damage on the target, credited to the stored
 * originator. Targets without health data or with no health left are passed over.
 */
#include "items/FlameEffect.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"

bool FlameEffect::Start(Mobile* target)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return true;
}

void FlameEffect::Update(Mobile* target)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const HealthData* health = target->GetHealthData();
    const float now = TimeSystem::Get()->GetGameTime();
    const float elapsed = now - m_timeLastUpdate;
    if (!health || health->m_health <= 0.0f || elapsed < 1.0f)
        return;
    // Damage follows the real interval, so a late update loses nothing: 1.25 s at modifier 4 deals
    // 5 points.
    DamageSystem::Get()->ApplyDamage(target, elapsed * m_modifier, DamageType_Energy, m_originator, MobileType_Person,
                                     m_originatorFaction, false, Ogre::Vector3::ZERO, Ogre::ColourValue::Red, nullptr);
    m_timeLastUpdate = now;
}
