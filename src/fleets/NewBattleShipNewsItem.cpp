/*
 * Keeps a finished battleship's faction, names and ids, and puts the title, brief and summary
 * together from TextDirectory templates at each call, so no finished text is stored in the item or
 * its save.
 */
#include "fleets/NewBattleShipNewsItem.h"

#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "fleets/NewsItemFields.h"

// Fields is defined only in this file, so whatever instantiates it for a reader or writer must sit
// here too; elsewhere the linker would find no body.
template class NewsItemOf<NewBattleShipNewsItem>;

NewBattleShipNewsItem::NewBattleShipNewsItem(int faction, MID battleShip, const std::string& battleShipName,
                                             const std::string& station, MID stationOrbitPlanet,
                                             const std::string& stellar, const std::string& viewPlanet, float time)
    : NewsItemOf(NewsType_NewBattleShip, time, viewPlanet), m_faction(faction), m_battleShipMID(battleShip),
      m_battleShipName(battleShipName), m_station(station), m_stationOrbitPlanetMID(stationOrbitPlanet),
      m_stellar(stellar)
{
}

template <class Io>
void NewBattleShipNewsItem::Fields(Io& io)
{
    io.Enum("faction", m_faction, EnumMap::Faction, kRequired);
    io.Mid("battle_ship_mid", m_battleShipMID, kRequired);
    io.Field("battle_ship_name", m_battleShipName, kRequired);
    io.Field("station", m_station, kRequired);
    io.Mid("station_orbit_planet_mid", m_stationOrbitPlanetMID, kRequired);
    io.Field("stellar", m_stellar, kRequired);
}

std::string NewBattleShipNewsItem::GetTitle() const
{
    return Text("NEWS_TITLE_NEW_BATTLESHIP");
}

std::string NewBattleShipNewsItem::GetBrief() const
{
    std::string text = Text("NEWS_OBJECT_CONSTRUCTED");
    TextDirectory::InsertVar(text, "$OBJECT$", m_battleShipName);
    return text;
}

std::string NewBattleShipNewsItem::GetSummary() const
{
    std::string text = Text("NEWS_SUMMARY_NEW_BATTLESHIP");
    TextDirectory::InsertVar(text, "$FACTION$", FactionName(m_faction));
    TextDirectory::InsertVar(text, "$BATTLESHIP$", m_battleShipName);
    // The stored stellar is a text id, so it goes through a lookup; the battleship's name goes in
    // as it is.
    TextDirectory::InsertVar(text, "$STELLAR$", StellarName(m_stellar));
    return text;
}
