#include "items/Gun.h"

Gun::Gun() : Equipment(EquipmentType_Gun)
{
    m_useOnDoubleClick = true;
}

Gun::Gun(const Gun& other)
    : Equipment(other), m_primaryHandMesh(other.m_primaryHandMesh), m_secondaryHandMesh(other.m_secondaryHandMesh),
      m_weaponStats(other.m_weaponStats), m_muzzleFlashMaterial(other.m_muzzleFlashMaterial),
      m_muzzleFlashColour(other.m_muzzleFlashColour), m_muzzleFlashSize(other.m_muzzleFlashSize),
      m_template(other.m_template ? other.m_template : &other)
{
    m_useOnDoubleClick = true;
    m_stackable = false;
}

void Gun::LoadXML(const XmlElement& e)
{
    Equipment::LoadXML(e);
    ReadStdString(e, "primary_hand_mesh", m_primaryHandMesh, false);
    ReadStdString(e, "secondary_hand_mesh", m_secondaryHandMesh, false);
    ReadObject(e, "weapon_stats", m_weaponStats, true);
    ReadStdString(e, "muzzle_flash_material", m_muzzleFlashMaterial, false);
    ReadColourValue(e, "muzzle_flash_colour", m_muzzleFlashColour, false);
    ReadFloat(e, "muzzle_flash_size", m_muzzleFlashSize, false);
    m_weaponStats.SetName(m_name);
}

bool Gun::CanGoInSlot(int slot) const
{
    return Item::CanGoInSlot(slot) || IsWeaponSlot(slot);
}
