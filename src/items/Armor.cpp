#include "items/Armor.h"

Armor::Armor() : Equipment(EquipmentType_BodyArmor)
{
    m_useOnDoubleClick = true;
}

Armor::Armor(const Armor& other)
    : Equipment(other), m_baseHealthMultiplier(other.m_baseHealthMultiplier),
      m_template(other.m_template ? other.m_template : &other)
{
}

void Armor::LoadXML(const XmlElement& e)
{
    Equipment::LoadXML(e);
    ReadFloat(e, "base_health_multiplier", m_baseHealthMultiplier, true);
}

bool Armor::CanGoInSlot(int slot) const
{
    return Item::CanGoInSlot(slot) || slot == EquipmentSlot_Body;
}
