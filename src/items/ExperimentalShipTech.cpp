#include "items/ExperimentalShipTech.h"

#include "core/EnumMap.h"

void ExperimentalShipTech::LoadXML(const XmlElement& e)
{
    Item::LoadXML(e);
    ReadEnum(e, "experimental_ship_tech_type", m_techType, EnumMap::ExperimentalShipTech, true);
}
