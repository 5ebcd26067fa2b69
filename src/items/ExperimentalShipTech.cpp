/*
 * Loads a piece of ship technology: the common item fields first, then its own required type
 * value.
 */
#include "items/ExperimentalShipTech.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"

template <class Io>
void ExperimentalShipTech::Fields(Io& io)
{
    io.Enum("experimental_ship_tech_type", m_techType, EnumMap::ExperimentalShipTech, kRequired);
}

void ExperimentalShipTech::LoadXML(const XmlElement& e)
{
    Item::LoadXML(e);
    FieldReader::Load(*this, e);
}
