/*
 * Spreads a fixed amount of health over the seconds that follow an activation. SetFiring records a
 * press in m_firing; Update first pays out the running restoration and then turns a pending press
 * into an activation once IsReady allows it. Restore and IsReady both measure from
 * m_timeActivated, so one restoration ends before the next can begin. The activation itself is
 * handed to CombatSystem, and Update does not lower the charges.
 */
#include "objects/ShieldGen.h"

#include <algorithm>

#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/TimeSystem.h"
#include "objects/Ship.h"
#include "story/IntroSystem.h"
#include "story/TutorialSystem.h"

template <class Io>
void ShieldGen::Fields(Io& io)
{
    io.Field("health_restore", m_healthRestore, kRequired);
    io.Field("reset_time", m_resetTime, kRequired);
    io.Field("charges", m_charges, kRequired);
    io.Field("max_charges", m_maxCharges, kRequired);
}

void ShieldGen::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    FieldReader::Load(*this, e);
}

void ShieldGen::SetCharges(int charges)
{
    // With a maximum of 10, a count of 12 becomes 10 and -1 becomes 0, so UseCharge on an empty
    // generator stays at 0. A negative maximum is raised to 0 because std::clamp requires its
    // lower bound not to exceed the upper one.
    m_charges = std::clamp(charges, 0, std::max(m_maxCharges, 0));
}

bool ShieldGen::IsReady() const
{
    const float now = GameNow();
    // An activation at 50 s with a reset time of 10 s allows the next one from 60 s on, provided
    // no disruption lasts longer.
    return now > m_disruptedUntil && now >= m_timeActivated + m_resetTime;
}

void ShieldGen::SetFiring(bool pressed)
{
    // During the flight instruction (an instructor flies) every press counts.
    if (pressed && m_ship && PlayerControl::Get()->IsControlled(m_ship) &&
        TutorialSystem::Get()->GetInstructorShipMID() == 0)
    {
        const HealthData* health = m_ship->GetHealthData();
        // Missing health or a zero maximum counts as an empty shield, so the press is accepted. At
        // 95 of 100 it is refused, and m_firing keeps the value it had.
        const float share = health && health->m_maxHealth != 0.0f ? health->m_health / health->m_maxHealth : 0.0f;
        if (share > kFullShare)
            return CombatSystem::RefuseShipAbility(m_ship, "SHIELD_GEN_MAX_SHIELDS", 3.5f);
    }
    m_firing = pressed;
}

void ShieldGen::Restore(float dt)
{
    if (!m_ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float now = GameNow();
    if (now > m_timeActivated + m_resetTime)
        return;
    if (now <= m_disruptedUntil)
    {
        m_firing = false;
        return;
    }
    if (m_resetTime <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Restoring 100 over 10 s adds 1 in a frame of 0.1 s, whatever the frame rate. The check above
    // keeps a zero reset time out of the division.
    float amount = m_healthRestore * dt / m_resetTime;
    // The player's own ship, whoever is flying it.
    if (IntroSystem::Get()->GetPlayerShipMID() == m_ship->GetMID())
        amount *= kPlayerRestoreFactor;
    if (HealthData* health = m_ship->GetHealthData())
        health->AddHealth(amount);
}

void ShieldGen::Update(float dt)
{
    // Runs before the press is looked at, so an activation made below is first paid out by the
    // next call.
    Restore(dt);
    if (!m_firing || !IsReady())
        return;
    if (m_charges > 0)
    {
        m_timeActivated = GameNow();
        CombatSystem::Get()->ActivateShieldGen(this);
    }
    else
        CombatSystem::RefuseShipAbility(m_ship, "OUT_OF_CHARGES", 2.0f);
    // Cleared after success and refusal alike, so one press gives one activation or one message
    // and not one per frame.
    m_firing = false;
}
