#include "objects/Flier.h"

#include "combat/DamageSystem.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

void Flier::OnMobileContact(Mobile* other, const Ogre::Vector3& point)
{
    if (!other)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_contactDirection = GetOrientation().Inverse() * (point - GetPosition());
    m_contactDirection.normalise();
    m_timeLastContact = TimeSystem::Get()->GetGameTime();
}

void Flier::OnObstacleContact()
{
    DamageSystem::Get()->ApplyDamage(this, 5.0f * TimeSystem::Get()->GetFrameTime(), 1, 0, 0, 0, 0, GetPosition(),
                                     Ogre::ColourValue::White, 0);
}
