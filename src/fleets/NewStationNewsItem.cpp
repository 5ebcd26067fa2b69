/*
 * Words the news of a new station: the station's name is stored in the item, while its orbit
 * planet is kept as an id and named through NewsWorld when the summary is asked for.
 */
#include "fleets/NewStationNewsItem.h"

#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "fleets/NewsItemFields.h"

// Keep this in the file that defines Fields, whose body other files cannot see.
template class NewsItemOf<NewStationNewsItem>;

NewStationNewsItem::NewStationNewsItem(int faction, const std::string& stationName, MID station, MID orbitPlanet,
                                       const std::string& stellar, const std::string& viewPlanet, float time)
    : NewsItemOf(NewsType_NewStation, time, viewPlanet), m_faction(faction), m_stationName(stationName),
      m_stationMID(station), m_orbitPlanetMID(orbitPlanet), m_stellar(stellar)
{
}

template <class Io>
void NewStationNewsItem::Fields(Io& io)
{
    io.Enum("faction", m_faction, EnumMap::Faction, kRequired);
    io.Field("station_name", m_stationName, kRequired);
    io.Mid("station_mid", m_stationMID, kRequired);
    io.Mid("orbit_planet_mid", m_orbitPlanetMID, kRequired);
    io.Field("stellar", m_stellar, kRequired);
}

// Needs no planet, so the brief still reads in full when the summary comes back empty.
std::string NewStationNewsItem::GetBrief() const
{
    std::string text = Text("NEWS_OBJECT_CONSTRUCTED");
    TextDirectory::InsertVar(text, "$OBJECT$", m_stationName);
    return text;
}

std::string NewStationNewsItem::GetSummary() const
{
    std::string planet;
    // Looked up before the text is built: an unknown planet gives an empty summary.
    if (!PlanetName(m_orbitPlanetMID, planet))
        return std::string();
    std::string text = Text("NEWS_SUMMARY_NEW_STATION");
    TextDirectory::InsertVar(text, "$FACTION$", FactionName(m_faction));
    TextDirectory::InsertVar(text, "$STATION$", m_stationName);
    TextDirectory::InsertVar(text, "$PLANET$", planet);
    return text;
}
