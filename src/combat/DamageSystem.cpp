#include "combat/DamageSystem.h"
#include "combat/HealthData.h"

#include "core/LogSystem.h"
#include "core/Mobile.h"
#include "render/CameraSystem.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"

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
    // The selection follows the player's fight: his hits and the kills.
    UISystem* ui = UISystem::Get();
    if (!ui->HasScreens())
        return;
    UISelection* selection = ui->GetScreen<UISelection>();
    const HealthData* health = target->GetHealthData();
    if (health && health->m_health <= 0.0f)
        selection->OnTargetKilled(target);
    if (CameraSystem::Get()->IsWatchingMID(attackerMID))
        selection->RecordHit(target->GetMID());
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
