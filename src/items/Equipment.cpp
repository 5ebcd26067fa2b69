/*
 * Sets up equipment as unstackable and widens the inherited slot rule so that body armour also
 * fits the body.
 */
#include "items/Equipment.h"

Equipment::Equipment(int equipmentType) : m_equipmentType(equipmentType)
{
    m_itemType = ItemType_Equipment;
    m_stackable = false;
}

void Equipment::LoadXML(const XmlElement& e)
{
    Item::LoadXML(e);
}

bool Equipment::CanGoInSlot(int slot) const
{
    return Item::CanGoInSlot(slot) || (slot == EquipmentSlot_Body && m_equipmentType == EquipmentType_BodyArmor);
}
