#include "objects/EMP.h"

#include <algorithm>

#include "combat/CombatSystem.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/TimeSystem.h"
#include "objects/Ship.h"

EMP::EMP(const EMP& other) : ShipComponent(other)
{
    FieldCopier::Copy(*this, other);
}

template <class Io>
void EMP::Fields(Io& io)
{
    io.Field("range", m_range, kRequired);
    io.Field("reset_time", m_resetTime, kRequired);
    io.Field("charges", m_charges, kRequired);
    io.Field("max_charges", m_maxCharges, kRequired);
}

void EMP::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    FieldReader::Load(*this, e);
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
