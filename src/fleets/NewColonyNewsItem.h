#pragma once
#include "fleets/NewsItem.h"

// News of a colony founded on a planet.
class NewColonyNewsItem : public NewsItem
{
public:
    NewColonyNewsItem() : NewsItem(NewsType_NewColony, -1.0f) {}
    NewColonyNewsItem(int faction, MID colonyPlanet, float time);

    int GetFaction() const override { return m_faction; }
    // The planet of the new colony.
    MID GetColonyPlanetMID() const { return m_colonyPlanetMID; }

private:
    int m_faction = 0;
    MID m_colonyPlanetMID = 0;
};
