/*
 * Fills a troop's equipment from an XML element through one field list, in which only the ID and
 * weapons are marked required.
 */
#include "fleets/TroopConfig.h"

#include "core/FieldReader.h"

template <class Io>
void TroopConfig::Fields(Io& io)
{
    io.Field("ID", m_id, kRequired);
    io.List("weapon", m_weapons, kRequired);
    io.Field("armor", m_armor);
    io.Field("num_nano_surgery_stims", m_numNanoSurgeryStims);
    io.List("skill", m_skills);
}

void TroopConfig::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
