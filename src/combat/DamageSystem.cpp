#include "combat/DamageSystem.h"
#include "combat/HealthData.h"

#include "core/LogSystem.h"
#include "core/Mobile.h"

DamageSystem::DamageSystem() = default;

DamageSystem::~DamageSystem() = default;

void DamageSystem::Init()
{
    LogMsg("DamageSystem::Init", 3);
}

void DamageSystem::ApplyDamage(Mobile* target, float amount, int damageType, MID attackerMID, int attackerKind,
                               int attackerFaction, int flag, const Ogre::Vector3& hitPoint,
                               const Ogre::ColourValue& colour, int flag2)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (target->IsDestroyed() || target->IsDeleteQueued())
        return;
    target->TakeDamage(amount, damageType, attackerMID, attackerKind);
}

void DamageSystem::RestoreFullHealth(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    HealthData& health = *mobile->GetHealthData();
    health.m_health = health.m_maxHealth;
    if (health.m_maxHealth <= 0.0f)
        mobile->Explode();
}
