#include "items/Weapon.h"

Weapon::Weapon() : Equipment(EquipmentType_Weapon)
{
    m_useOnDoubleClick = true;
}

Weapon::Weapon(const Weapon& other)
    : Equipment(other), m_weaponStats(other.m_weaponStats), m_template(other.m_template ? other.m_template : &other)
{
    m_useOnDoubleClick = true;
    m_stackable = false;
}

void Weapon::LoadXML(const XmlElement& e)
{
    Equipment::LoadXML(e);
    ReadObject(e, "weapon_stats", m_weaponStats, true);
    m_weaponStats.SetName(m_name);
}

bool Weapon::CanGoInSlot(int slot) const
{
    return Item::CanGoInSlot(slot) || IsWeaponSlot(slot);
}
