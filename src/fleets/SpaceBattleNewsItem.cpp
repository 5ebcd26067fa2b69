#include "fleets/SpaceBattleNewsItem.h"

#include <utility>

SpaceBattleNewsItem::SpaceBattleNewsItem(const std::string& stellarName, int winner, std::vector<int> winnerLosses,
                                         int loser, std::vector<int> loserLosses, const std::string& orbitPlanet,
                                         float time)
    : NewsItem(NewsType_SpaceBattle, time), m_stellarName(stellarName), m_winner(winner),
      m_winnerLosses(std::move(winnerLosses)), m_loser(loser), m_loserLosses(std::move(loserLosses)),
      m_defendedStationOrbitPlanet(orbitPlanet)
{
}
