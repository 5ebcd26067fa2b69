/*
 * Holds the outcome of one planet battle as plain values: faction numbers, a planet id, names and
 * six counts. The values are set by the long constructor, or by Fields on an item made with the
 * default one. Titles and texts are not stored but composed from these values at each call.
 */
#pragma once
#include <array>
#include <string>

#include "fleets/NewsItem.h"

// News of an invasion of a colony's planet: who attacked from which base,
// who defended, who won and what the invaders counted.
class PlanetBattleNewsItem : public NewsItemOf<PlanetBattleNewsItem>
{
public:
    // What the invaders counted: the defenders' buildings, fliers, mechs,
    // troops and turrets destroyed, and their own troops lost.
    enum Count
    {
        // These values index m_counts, starting at 0, so CountKinds is 6 and sizes the array. A
        // new count goes before CountKinds and needs its key in Fields at the same position.
        EnemyBuildingDestroyed,
        EnemyFlierDestroyed,
        EnemyMechDestroyed,
        EnemyTroopDestroyed,
        EnemyTurretDestroyed,
        FriendlyTroopDestroyed,
        CountKinds
    };
    using Counts = std::array<int, CountKinds>;

    // For an item whose values are filled in afterwards; until then its time is -1 and its
    // factions are 0.
    PlanetBattleNewsItem() : NewsItemOf(NewsType_PlanetBattle, -1.0f) {}
    PlanetBattleNewsItem(int attacker, int defender, int winner, MID colonyPlanet, const std::string& stellar,
                         float time, const std::string& attackerHomeBase = std::string(), const Counts& counts = {},
                         const std::string& viewPlanet = std::string());

    // The news belongs to the defender, whoever won.
    int GetFaction() const override { return m_defender; }
    std::string GetTitle() const override { return WithPlanet("NEWS_TITLE_PLANET_BATTLE", m_colonyPlanetMID); }
    std::string GetLocation() const override { return WithPlanet("COLONY_LOCATION", m_colonyPlanetMID); }
    std::string GetBrief() const override;
    std::string GetSummary() const override;

    int GetAttacker() const { return m_attacker; }
    int GetDefender() const { return m_defender; }
    int GetWinner() const { return m_winner; }
    MID GetColonyPlanetMID() const { return m_colonyPlanetMID; }
    const std::string& GetStellar() const { return m_stellar; }
    const std::string& GetAttackerHomeBase() const { return m_attackerHomeBase; }
    int GetEnemyBuildingDestroyed() const { return m_counts[EnemyBuildingDestroyed]; }
    int GetEnemyFlierDestroyed() const { return m_counts[EnemyFlierDestroyed]; }
    int GetEnemyMechDestroyed() const { return m_counts[EnemyMechDestroyed]; }
    int GetEnemyTroopDestroyed() const { return m_counts[EnemyTroopDestroyed]; }
    int GetEnemyTurretDestroyed() const { return m_counts[EnemyTurretDestroyed]; }
    int GetFriendlyTroopDestroyed() const { return m_counts[FriendlyTroopDestroyed]; }

    // The body is in the .cpp file, so it can only be instantiated there.
    template <class Io>
    void Fields(Io& io);

private:
    int m_attacker = 0;
    int m_defender = 0;
    int m_winner = 0;
    MID m_colonyPlanetMID = 0;
    std::string m_stellar;
    std::string m_attackerHomeBase;
    // The braces zero the counts; without them a default-made item would hold indeterminate
    // numbers.
    Counts m_counts{};
};
