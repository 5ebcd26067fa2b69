/*
 * Turns a press of the fire control into at most one missile launch. SetFiring either refuses the
 * press or leaves it pending with its time, and Update launches later, once the fire delay has
 * passed. Update passes a launch point and the ship's target to the combat system, then clears the
 * press. The press flag and the last launch time carry the state between the two.
 */
#include "objects/MissileBay.h"

#include <algorithm>

#include "combat/CombatSystem.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/TimeSystem.h"
#include "objects/Hull.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"

// The link is the address of the source, so the source must outlive the copy.
MissileBay::MissileBay(const MissileBay& other) : ShipComponent(other), m_template(&other)
{
    FieldCopier::Copy(*this, other);
}

template <class Io>
void MissileBay::Fields(Io& io)
{
    io.Record("weapon_stats", m_weaponStats, kRequired);
    io.Copied("launch_point_index", m_launchPointIndex);
}

void MissileBay::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    FieldReader::Load(*this, e);
    m_weaponStats.SetName(m_name);
}

bool MissileBay::IsReady() const
{
    return m_timeLastLaunch + m_weaponStats.GetFireDelay() <= GameNow();
}

void MissileBay::SetFiring(bool pressed)
{
    if (!pressed)
    {
        m_firing = false;
        return;
    }
    if (m_weaponStats.GetMaxAmmo() != 0 && m_weaponStats.GetAmmo() < 1)
        return CombatSystem::RefuseShipAbility(m_ship, "OUT_OF_MISSILES", 2.0f);
    const bool player = m_ship && PlayerControl::Get()->IsControlled(m_ship);
    const Hud* hud = Hud::Get();
    if (player && hud->HasScreens())
    {
        if (hud->GetTarget() != 0 && hud->IsTargetPointerVisible())
            return CombatSystem::RefuseShipAbility(m_ship, "MISSILE_TARGET_MUST_BE_VISIBLE", 3.0f);
    }
    if (!m_firing)
    {
        if (m_ship && CameraSystem::Get()->IsWatching(m_ship))
            SoundSystem::Get()->PlaySound2D(kLoadSound, SoundSystem::Group3D, 0.5f, 0.5f, 0.0f, false);
        // Only the first press sets the time; repeating it while one is pending does not extend
        // the player's delay.
        m_timeFirePress = GameNow();
    }
    m_firing = true;
}

Ogre::Vector3 MissileBay::NextLaunchPoint()
{
    if (auto* hull = static_cast<Hull*>(m_ship->GetComponent(ShipComponent_Hull)))
    {
        const std::vector<Ogre::Vector3>& hooks = hull->GetBeamHooks();
        if (!hooks.empty())
        {
            // Advances before use: with three hooks and index 0, launches use hooks 1, 2, 0.
            m_launchPointIndex = (m_launchPointIndex + 1) % static_cast<int>(hooks.size());
            return hooks[static_cast<size_t>(m_launchPointIndex)];
        }
    }
    return Ogre::Vector3(12.0f, 0.0f, -1.2f * m_ship->GetBoundingRadius());
}

void MissileBay::Update(float dt)
{
    // A press stays pending while the ship may not act.
    if (!m_firing || !CombatSystem::ShipAbilityMayRun(m_ship))
        return;
    const float now = GameNow();
    float ready = m_timeLastLaunch + m_weaponStats.GetFireDelay();
    CombatSystem* combat = CombatSystem::Get();
    const bool player = PlayerControl::Get()->IsControlled(m_ship);
    if (player)
        ready = std::max(ready, m_timeFirePress + kPlayerLaunchDelay);
    // With the bay due at 12.0, a player's press at 11.95 launches at 12.10, other ships at 12.0.
    if (now < ready)
        return;
    m_timeLastLaunch = now;
    if (m_weaponStats.HasAmmo())
    {
        // Computer-run ships share out their targets before they press.
        const Mobile* target = combat->GetShipTarget(m_ship);
        combat->FireMissileBay(this, NextLaunchPoint(), target ? target->GetMID() : 0);
    }
    else
        CombatSystem::RefuseShipAbility(m_ship, "OUT_OF_MISSILES", 2.0f);
    m_firing = false;
}
