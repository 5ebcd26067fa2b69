#include "objects/Shield.h"

#include <algorithm>
#include <cmath>

#include "combat/HealthData.h"
#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "objects/Ship.h"
#include "story/IntroSystem.h"

void Shield::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    ReadStdString(e, "mesh", m_mesh, false);
    ReadStdString(e, "physics", m_physics, false);
    ReadFloat(e, "physics_scale", m_physicsScale, false);
    ReadBool(e, "always_visible", m_alwaysVisible, false);
    ReadInt(e, "max_health", m_maxHealth, true);
    ReadFloat(e, "regen_per_sec", m_regenPerSec, false);
    ReadBool(e, "display_shield", m_displayShield, false);
    ReadStringVector(e, "sound_damage", m_damageSounds, true);
}

bool Shield::SetShip(Ship* ship)
{
    ShipComponent::SetShip(ship);
    if (!ship)
        return true;
    HealthData* health = ship->GetHealthData();
    const float m = static_cast<float>(m_maxHealth);
    if (m <= 0.0f)
    {
        // An empty pool would destroy the ship (a template even while the
        // spreadsheet is read): the data error is reported instead.
        GAME_ASSERT_FAIL();
        return true;
    }
    if (health->m_maxHealth > 0.0f)
        health->m_health = health->m_health * m / health->m_maxHealth;
    health->m_maxHealth = m;
    if (!LoadSaveSystem::Get()->IsLoadingSaveGame())
        health->m_health = m;
    return true;
}

void Shield::Update(float dt)
{
    Regenerate();
}

void Shield::OnHit()
{
    if (m_alwaysVisible || !m_ship || m_ship->IsDestroyed() || m_ship->IsDeleteQueued())
        return;
    m_timeLastHit = TimeSystem::Get()->GetGameTime();
}

void Shield::Regenerate()
{
    if (!m_ship || m_regenPerSec == 0.0f)
        return;
    HealthData* health = m_ship->GetHealthData();
    if (std::fabs(health->m_health - health->m_maxHealth) <= 1.2e-7f)
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    if (m_timeLastRegen != -1.0f)
    {
        const float seconds = now - m_timeLastRegen;
        GAME_ASSERT(seconds >= 0.0f);
        float amount = seconds * m_regenPerSec;
        IntroSystem* intro = IntroSystem::Get();
        if (intro && intro->GetPlayerShipMID() == m_ship->GetMID())
            amount *= 2.0f;
        health->m_health = std::min(health->m_health + amount, health->m_maxHealth);
    }
    m_timeLastRegen = now;
}

float Shield::GetRadius() const
{
    if (!m_ship)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    return m_ship->GetBoundingRadius() * kRadiusScale;
}
