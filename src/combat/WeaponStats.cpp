#include "combat/WeaponStats.h"

void WeaponStats::LoadXML(const XmlElement& e)
{
    ReadFloat(e, "fire_delay", m_fireDelay, false);
    ReadFloat(e, "energy_cost", m_energyCost, false);
    ReadFloat(e, "range", m_range, false);
    ReadInt(e, "max_ammo", m_maxAmmo, false);
    m_ammo = m_maxAmmo;
    ReadInt(e, "ammo", m_ammo, false);
    ReadEnum(e, "fire_type", m_fireType, FireTypeName, false);
    ReadBool(e, "m_bAlwaysInvokeDamageAction", m_alwaysInvokeDamageAction, false);
}

const char* const FireTypeName[] = {"None", "Bullet", "Rocket", "Bomb", "Flame", "Tendril", "Shield", "Melee", ""};

const char* const DamageTypeName[] = {"none", "Impact", "Energy", "Fire", ""};
