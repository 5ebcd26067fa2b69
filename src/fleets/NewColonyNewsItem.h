/*
 * Holds a colony's faction and planet id and derives its texts from them; a planet that cannot be
 * named gives an empty location, brief and summary.
 */
#pragma once
#include "fleets/NewsItem.h"

// News of a colony founded on a planet.
class NewColonyNewsItem : public NewsItemOf<NewColonyNewsItem>
{
public:
    NewColonyNewsItem() : NewsItemOf(NewsType_NewColony, -1.0f) {}
    // The time comes before the view planet here, the other way round from the battleship and
    // station items.
    NewColonyNewsItem(int faction, MID colonyPlanet, float time, const std::string& viewPlanet = std::string());

    int GetFaction() const override { return m_faction; }
    std::string GetTitle() const override { return Text("NEWS_TITLE_NEW_COLONY"); }
    std::string GetLocation() const override { return WithPlanet("COLONY_LOCATION", m_colonyPlanetMID); }
    std::string GetBrief() const override;
    std::string GetSummary() const override;
    // The planet of the new colony.
    MID GetColonyPlanetMID() const { return m_colonyPlanetMID; }

    template <class Io>
    void Fields(Io& io);

private:
    int m_faction = 0;
    MID m_colonyPlanetMID = 0;
};
