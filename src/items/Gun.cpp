/*
 * Loads a gun template from its element and makes held copies that point back to it.
 */
#include "items/Gun.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"

Gun::Gun() : Equipment(EquipmentType_Gun)
{
    m_useOnDoubleClick = true;
}

// A copy of a copy takes over the first template pointer, so it never points at another held gun.
// The pointer is not owned: the template must outlive the copy.
Gun::Gun(const Gun& other) : Equipment(other), m_template(other.m_template ? other.m_template : &other)
{
    FieldCopier::Copy(*this, other);
    m_useOnDoubleClick = true;
    m_stackable = false;
}

// The gun's keys after the item's.
template <class Io>
void Gun::Fields(Io& io)
{
    io.Field("primary_hand_mesh", m_primaryHandMesh);
    io.Field("secondary_hand_mesh", m_secondaryHandMesh);
    io.Record("weapon_stats", m_weaponStats, kRequired);
    io.Field("muzzle_flash_material", m_muzzleFlashMaterial);
    io.Field("muzzle_flash_colour", m_muzzleFlashColour);
    io.Field("muzzle_flash_size", m_muzzleFlashSize);
}

void Gun::LoadXML(const XmlElement& e)
{
    Equipment::LoadXML(e);
    FieldReader::Load(*this, e);
    // The name comes from the base load, so this must follow it.
    m_weaponStats.SetName(m_name);
}

bool Gun::CanGoInSlot(int slot) const
{
    return Item::CanGoInSlot(slot) || IsWeaponSlot(slot);
}
