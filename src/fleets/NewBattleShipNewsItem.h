/*
 * Holds the news of one new battleship, either filled in by the long constructor or made empty and
 * then filled from a save by the base class's LoadXML.
 */
#pragma once
#include <string>

#include "fleets/NewsItem.h"

// News of a battleship a station built.
class NewBattleShipNewsItem : public NewsItemOf<NewBattleShipNewsItem>
{
public:
    // The time of -1 is there for LoadXML to overwrite; the type given here is the one LoadXML
    // keeps, whatever the save says.
    NewBattleShipNewsItem() : NewsItemOf(NewsType_NewBattleShip, -1.0f) {}
    NewBattleShipNewsItem(int faction, MID battleShip, const std::string& battleShipName, const std::string& station,
                          MID stationOrbitPlanet, const std::string& stellar, const std::string& viewPlanet,
                          float time);

    int GetFaction() const override { return m_faction; }
    std::string GetTitle() const override;
    // Fills the 28-character location column of GetDateLine with the ship's name, not a place.
    std::string GetLocation() const override { return m_battleShipName; }
    std::string GetBrief() const override;
    std::string GetSummary() const override;
    MID GetBattleShipMID() const { return m_battleShipMID; }
    // The star system the battleship was built in.
    const std::string& GetStellar() const { return m_stellar; }

    template <class Io>
    void Fields(Io& io);

private:
    int m_faction = 0;
    MID m_battleShipMID = 0;
    std::string m_battleShipName;
    std::string m_station;
    MID m_stationOrbitPlanetMID = 0;
    std::string m_stellar;
};
