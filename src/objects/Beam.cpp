#include "objects/Beam.h"

#include "core/TimeSystem.h"

Beam::Beam(const Beam& other) : ShipComponent(other), m_weaponStats(other.m_weaponStats) {}

void Beam::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    ReadObject(e, "weapon_stats", m_weaponStats, true);
    m_weaponStats.SetName(m_name);
}

bool Beam::FiredWithin(float seconds) const
{
    return m_timeLastShot + seconds > TimeSystem::Get()->GetGameTime();
}
