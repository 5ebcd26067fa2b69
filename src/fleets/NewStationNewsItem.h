/*
 * Carries a new station's name, ship id, orbit planet and star system from the constructor or a
 * loaded save to the news texts and to callers of its getters.
 */
#pragma once
#include <string>

#include "fleets/NewsItem.h"

// News of a station built in orbit of a planet.
class NewStationNewsItem : public NewsItemOf<NewStationNewsItem>
{
public:
    NewStationNewsItem() : NewsItemOf(NewsType_NewStation, -1.0f) {}
    // The view planet and the time come last, in that order, while NewsItemOf takes the time
    // first.
    NewStationNewsItem(int faction, const std::string& stationName, MID station, MID orbitPlanet,
                       const std::string& stellar, const std::string& viewPlanet, float time);

    int GetFaction() const override { return m_faction; }
    std::string GetTitle() const override { return Text("NEWS_TITLE_NEW_STATION"); }
    std::string GetLocation() const override { return m_stationName; }
    std::string GetBrief() const override;
    std::string GetSummary() const override;
    // The station's ship.
    MID GetStationMID() const { return m_stationMID; }
    MID GetOrbitPlanetMID() const { return m_orbitPlanetMID; }
    const std::string& GetStellar() const { return m_stellar; }

    template <class Io>
    void Fields(Io& io);

private:
    // The zeros and empty names of a default-made item are there for LoadXML to overwrite.
    int m_faction = 0;
    std::string m_stationName;
    MID m_stationMID = 0;
    MID m_orbitPlanetMID = 0;
    std::string m_stellar;
};
