#include "fleets/PlanetBattleNewsItem.h"

PlanetBattleNewsItem::PlanetBattleNewsItem(int attacker, int defender, int winner, MID colonyPlanet,
                                           const std::string& stellar, float time)
    : NewsItem(NewsType_PlanetBattle, time), m_attacker(attacker), m_defender(defender), m_winner(winner),
      m_colonyPlanetMID(colonyPlanet), m_stellar(stellar)
{
}
