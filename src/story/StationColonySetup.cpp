/*
 * Reads one faction's stations and colonies for a new game from XML through a single field list,
 * in which the player's faction is the required entry.
 */
#include "story/StationColonySetup.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"

template <class Io>
void StationColonySetup::Fields(Io& io)
{
    io.Enum("player_faction", m_playerFaction, EnumMap::Faction, kRequired);
    io.List("station", m_stations);
    io.EnumList("station_faction", m_stationFactions, EnumMap::Faction);
    io.List("colony", m_colonies);
    io.EnumList("colony_faction", m_colonyFactions, EnumMap::Faction);
}

void StationColonySetup::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
