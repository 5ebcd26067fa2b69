/*
 * Loads, copies and places body armour; reading and copying both run through Fields, which adds
 * only the health multiplier to the equipment's own data.
 */
#include "items/Armor.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"

Armor::Armor() : Equipment(EquipmentType_BodyArmor)
{
    m_useOnDoubleClick = true;
}

// Copying a copy passes on the first template's pointer, so GetTemplate never leads to another
// held copy.
Armor::Armor(const Armor& other) : Equipment(other), m_template(other.m_template ? other.m_template : &other)
{
    FieldCopier::Copy(*this, other);
}

// The armour's keys after the item's.
template <class Io>
void Armor::Fields(Io& io)
{
    io.Field("base_health_multiplier", m_baseHealthMultiplier, kRequired);
}

void Armor::LoadXML(const XmlElement& e)
{
    Equipment::LoadXML(e);
    FieldReader::Load(*this, e);
}

bool Armor::CanGoInSlot(int slot) const
{
    return Item::CanGoInSlot(slot) || slot == EquipmentSlot_Body;
}
