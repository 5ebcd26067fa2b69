#pragma once
#include <string>
#include <vector>

#include "fleets/NewsItem.h"

// What a destroyed unit was.
enum UnitKind
{
    UnitKind_None = 0,
    UnitKind_Building = 1,
    UnitKind_Flier = 2,
    UnitKind_Mech = 3,
    UnitKind_Troop = 4,
    UnitKind_Turret = 5,
    UnitKind_BattleShip = 6,
    UnitKind_FighterShip = 7,
    UnitKind_Station = 8,
    UnitKind_AlienSpacePortal = 9
};

// News of a battle between two factions' ships in a star system: who won,
// what each side lost and the station the battle was fought over, if any.
class SpaceBattleNewsItem : public NewsItem
{
public:
    SpaceBattleNewsItem() : NewsItem(NewsType_SpaceBattle, -1.0f) {}
    // stellarName is the star system's name, a text id; orbitPlanet the
    // name of the planet the defended station orbits (empty: none).
    SpaceBattleNewsItem(const std::string& stellarName, int winner, std::vector<int> winnerLosses, int loser,
                        std::vector<int> loserLosses, const std::string& orbitPlanet, float time);

    int GetFaction() const override { return m_winner; }
    const std::string& GetStellarName() const { return m_stellarName; }
    int GetWinner() const { return m_winner; }
    int GetLoser() const { return m_loser; }
    // The units (UnitKind) each side lost, one entry a unit.
    const std::vector<int>& GetWinnerLosses() const { return m_winnerLosses; }
    const std::vector<int>& GetLoserLosses() const { return m_loserLosses; }
    const std::string& GetDefendedStationOrbitPlanet() const { return m_defendedStationOrbitPlanet; }

private:
    std::string m_stellarName;
    int m_winner = 0;
    std::vector<int> m_winnerLosses;
    int m_loser = 0;
    std::vector<int> m_loserLosses;
    std::string m_defendedStationOrbitPlanet;
};
