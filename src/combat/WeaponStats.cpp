#include "combat/WeaponStats.h"

void WeaponStats::LoadXML(const XmlElement& e)
{
    ReadFloat(e, "fire_delay", m_fireDelay, false);
    ReadFloat(e, "energy_cost", m_energyCost, false);
    ReadFloat(e, "range", m_range, false);
    ReadInt(e, "max_ammo", m_maxAmmo, false);
    m_ammo = m_maxAmmo;
    ReadInt(e, "ammo", m_ammo, false);
}
