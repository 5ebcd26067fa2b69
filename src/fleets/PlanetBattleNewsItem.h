#pragma once
#include <string>

#include "fleets/NewsItem.h"

// News of an invasion of a colony's planet: who attacked, who defended and
// who won.
class PlanetBattleNewsItem : public NewsItem
{
public:
    PlanetBattleNewsItem() : NewsItem(NewsType_PlanetBattle, -1.0f) {}
    PlanetBattleNewsItem(int attacker, int defender, int winner, MID colonyPlanet, const std::string& stellar,
                         float time);

    int GetFaction() const override { return m_defender; }
    int GetAttacker() const { return m_attacker; }
    int GetDefender() const { return m_defender; }
    int GetWinner() const { return m_winner; }
    MID GetColonyPlanetMID() const { return m_colonyPlanetMID; }
    const std::string& GetStellar() const { return m_stellar; }

private:
    int m_attacker = 0;
    int m_defender = 0;
    int m_winner = 0;
    MID m_colonyPlanetMID = 0;
    std::string m_stellar;
};
