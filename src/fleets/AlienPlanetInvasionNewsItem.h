/*
 * Holds the facts of one alien attack on a colony: whose it was, on which planet, and how it
 * ended. Title and location are built from the planet's id on each call, and the outcome flag
 * selects the wording of the brief and summary.
 */
#pragma once
#include <string>

#include "fleets/NewsItem.h"

// News of an alien invasion of a colony's planet, held or lost.
class AlienPlanetInvasionNewsItem : public NewsItemOf<AlienPlanetInvasionNewsItem>
{
public:
    AlienPlanetInvasionNewsItem() : NewsItemOf(NewsType_AlienPlanetInvasion, -1.0f) {}
    AlienPlanetInvasionNewsItem(int colony, bool observatoryPresent, bool colonyDestroyed, MID colonyPlanet,
                                const std::string& stellar, const std::string& viewPlanet, float time);

    // The owner of the attacked colony, whereas the portal news reports the invaders' faction.
    int GetFaction() const override { return m_colony; }
    std::string GetTitle() const override { return WithPlanet("NEWS_TITLE_ALIEN_PLANET_INVASION", m_colonyPlanetMID); }
    std::string GetLocation() const override { return WithPlanet("COLONY_LOCATION", m_colonyPlanetMID); }
    std::string GetBrief() const override;
    std::string GetSummary() const override;
    bool IsColonyDestroyed() const { return m_colonyDestroyed; }
    MID GetColonyPlanetMID() const { return m_colonyPlanetMID; }
    const std::string& GetStellar() const { return m_stellar; }

    template <class Io>
    void Fields(Io& io);

private:
    int m_colony = 0;
    // Changes only the summary, and only when the colony is the player's.
    bool m_observatoryPresent = false;
    bool m_colonyDestroyed = false;
    MID m_colonyPlanetMID = 0;
    std::string m_stellar;
};
