#include "objects/MissileBay.h"

MissileBay::MissileBay(const MissileBay& other) : ShipComponent(other), m_weaponStats(other.m_weaponStats) {}

void MissileBay::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    ReadObject(e, "weapon_stats", m_weaponStats, true);
    m_weaponStats.SetName(m_name);
}
