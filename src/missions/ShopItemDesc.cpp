/*
 * Carries one vendor entry to and from XML through a single field list that the reader and the
 * writer share, and compares entries by value.
 */
#include "missions/ShopItemDesc.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"

namespace
{
// The kinds of equipment, as vendors' lists name them.
const char* const kShopEquipmentTypes[] = {"none", "body armor", "gun", "weapon", ""};
}  // namespace

template <class Io>
void ShopItemDesc::Fields(Io& io)
{
    io.Field("item", m_item, kRequired);
    io.Enum("type", m_type, EnumMap::ItemType, kRequired);
    io.Enum("equipment_type", m_equipmentType, kShopEquipmentTypes);
    io.Enum("component_type", m_componentType, EnumMap::ShipComponentKind);
    io.Field("gate_skill", m_gateSkill);
}

void ShopItemDesc::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement ShopItemDesc::SaveXML(const std::string& name)
{
    return FieldWriter<ShopItemDesc>::Save(*this, name);
}

// Must cover each member named in Fields: a shop writes its list only when this finds a difference
// from the template's, so a member missing here could change without being saved.
bool ShopItemDesc::operator==(const ShopItemDesc& other) const
{
    return m_item == other.m_item && m_type == other.m_type && m_equipmentType == other.m_equipmentType &&
           m_componentType == other.m_componentType && m_gateSkill == other.m_gateSkill;
}
