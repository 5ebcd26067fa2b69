/*
 * Sets up, copies and loads hand weapons, and adds the weapon slots to those the base item allows.
 */
#include "items/Weapon.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"

Weapon::Weapon() : Equipment(EquipmentType_Weapon)
{
    m_useOnDoubleClick = true;
}

// A copy of a copy keeps the first template, since the source's own address is taken only when its
// m_template is null. The pointer does not own the template, which must outlive its copies.
Weapon::Weapon(const Weapon& other) : Equipment(other), m_template(other.m_template ? other.m_template : &other)
{
    FieldCopier::Copy(*this, other);
    m_useOnDoubleClick = true;
    m_stackable = false;
}

// The weapon's keys after the item's.
template <class Io>
void Weapon::Fields(Io& io)
{
    io.Record("weapon_stats", m_weaponStats, kRequired);
}

void Weapon::LoadXML(const XmlElement& e)
{
    Equipment::LoadXML(e);
    FieldReader::Load(*this, e);
    // Comes after the loads, so that the statistics get the loaded name.
    m_weaponStats.SetName(m_name);
}

bool Weapon::CanGoInSlot(int slot) const
{
    return Item::CanGoInSlot(slot) || IsWeaponSlot(slot);
}
