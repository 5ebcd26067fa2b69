/*
 * Lists the values a station descriptor is read from, marking four as required; LoadXML hands the
 * object to FieldReader, which works from this one list.
 */
#include "world/StationDesc.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"

template <class Io>
void StationDesc::Fields(Io& io)
{
    io.Field("desc", m_desc, kRequired);
    io.Enum("faction", m_faction, EnumMap::Faction, kRequired);
    io.Field("scene_file", m_sceneFile, kRequired);
    io.Field("ship_template", m_shipTemplate, kRequired);
    io.Records("crew", m_crew);
    io.Field("character_scale", m_characterScale);
}

void StationDesc::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
