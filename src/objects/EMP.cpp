#include "objects/EMP.h"

#include <algorithm>

#include "combat/CombatSystem.h"
#include "core/TimeSystem.h"
#include "objects/Ship.h"

EMP::EMP(const EMP& other)
    : ShipComponent(other), m_range(other.m_range), m_resetTime(other.m_resetTime), m_charges(other.m_charges),
      m_maxCharges(other.m_maxCharges)
{
}

void EMP::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    ReadFloat(e, "range", m_range, true);
    ReadFloat(e, "reset_time", m_resetTime, true);
    ReadInt(e, "charges", m_charges, true);
    ReadInt(e, "max_charges", m_maxCharges, true);
}

void EMP::SetCharges(int charges)
{
    m_charges = std::clamp(charges, 0, std::max(m_maxCharges, 0));
}

bool EMP::IsReady() const
{
    return m_timeLastPulse + m_resetTime <= TimeSystem::Get()->GetGameTime();
}

float EMP::GetRange() const
{
    return m_ship && m_ship->HasExperimentalTech(ShipTech_LongRangeEMP) ? m_range * kLongRangeFactor : m_range;
}

void EMP::Update(float dt)
{
    // A press during the reset time waits for it.
    if (!m_firing || !CombatSystem::ShipAbilityMayRun(m_ship) || !IsReady())
        return;
    m_timeLastPulse = TimeSystem::Get()->GetGameTime();
    if (m_charges > 0)
        CombatSystem::Get()->FireEMP(this);
    else
        CombatSystem::RefuseShipAbility(m_ship, "OUT_OF_CHARGES", 2.0f);
    m_firing = false;
}
