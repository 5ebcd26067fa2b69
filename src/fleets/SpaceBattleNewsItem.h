#pragma once
#include <string>
#include <vector>

#include "fleets/NewsItem.h"

// What a destroyed unit was; the value is the index in UnitKindNames.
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
extern const char* const UnitKindNames[];

// News of a battle between two factions' ships in a star system: who won,
// from which home bases, what each side lost and the station the battle was
// fought over, if any.
class SpaceBattleNewsItem : public NewsItemOf<SpaceBattleNewsItem>
{
public:
    SpaceBattleNewsItem() : NewsItemOf(NewsType_SpaceBattle, -1.0f) {}
    // stellarName is the star system's name, a text id; orbitPlanet the
    // name of the planet the defended station orbits (empty: none).
    SpaceBattleNewsItem(const std::string& stellarName, int winner, std::vector<int> winnerLosses, int loser,
                        std::vector<int> loserLosses, const std::string& orbitPlanet, float time,
                        const std::string& winnerHomeBase = std::string(),
                        const std::string& loserHomeBase = std::string(), MID defendedStation = 0,
                        int defendedStationFaction = 0);

    int GetFaction() const override { return m_winner; }
    std::string GetTitle() const override;
    std::string GetLocation() const override { return StellarName(m_stellarName); }
    std::string GetBrief() const override { return BattleText(false); }
    std::string GetSummary() const override { return BattleText(true); }

    const std::string& GetStellarName() const { return m_stellarName; }
    int GetWinner() const { return m_winner; }
    int GetLoser() const { return m_loser; }
    const std::string& GetWinnerHomeBase() const { return m_winnerHomeBase; }
    const std::string& GetLoserHomeBase() const { return m_loserHomeBase; }
    // The units (UnitKind) each side lost, one entry a unit.
    const std::vector<int>& GetWinnerLosses() const { return m_winnerLosses; }
    const std::vector<int>& GetLoserLosses() const { return m_loserLosses; }
    MID GetDefendedStation() const { return m_defendedStation; }
    int GetDefendedStationFaction() const { return m_defendedStationFaction; }
    const std::string& GetDefendedStationOrbitPlanet() const { return m_defendedStationOrbitPlanet; }

    template <class Io>
    void Fields(Io& io);

private:
    std::string BattleText(bool summary) const;

    std::string m_stellarName;
    int m_winner = 0;
    std::string m_winnerHomeBase;
    std::vector<int> m_winnerLosses;
    int m_loser = 0;
    std::string m_loserHomeBase;
    std::vector<int> m_loserLosses;
    MID m_defendedStation = 0;
    int m_defendedStationFaction = 0;
    std::string m_defendedStationOrbitPlanet;
};
