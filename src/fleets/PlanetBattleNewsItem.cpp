/*
 * Saves and loads the news of a planet battle and words its brief and summary. Fields is the
 * single list of saved values, used with whichever Io it is given. The two text methods look up
 * the planet's name first, choose a text by whether the attacker won, and then fill in its
 * variables.
 */
#include "fleets/PlanetBattleNewsItem.h"

#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "fleets/NewsItemFields.h"

// Emits NewsItemOf's members for this class here, in the one source file that also has the body of
// Fields.
template class NewsItemOf<PlanetBattleNewsItem>;

PlanetBattleNewsItem::PlanetBattleNewsItem(int attacker, int defender, int winner, MID colonyPlanet,
                                           const std::string& stellar, float time, const std::string& attackerHomeBase,
                                           const Counts& counts, const std::string& viewPlanet)
    : NewsItemOf(NewsType_PlanetBattle, time, viewPlanet), m_attacker(attacker), m_defender(defender), m_winner(winner),
      m_colonyPlanetMID(colonyPlanet), m_stellar(stellar), m_attackerHomeBase(attackerHomeBase), m_counts(counts)
{
}

template <class Io>
void PlanetBattleNewsItem::Fields(Io& io)
{
    io.Enum("attacker", m_attacker, EnumMap::Faction, kRequired);
    io.Enum("defender", m_defender, EnumMap::Faction, kRequired);
    io.Enum("winner", m_winner, EnumMap::Faction, kRequired);
    io.Mid("colony_planet_mid", m_colonyPlanetMID, kRequired);
    io.Field("stellar", m_stellar, kRequired);
    io.Field("attacker_home_base", m_attackerHomeBase, kRequired);
    // Games saved before the invaders counted have none of these.
    static const char* const keys[CountKinds] = {"m_nEnemyBuildingDestroyed", "m_nEnemyFlierDestroyed",
                                                 "m_nEnemyMechDestroyed",     "m_nEnemyTroopDestroyed",
                                                 "m_nEnemyTurretDestroyed",   "m_nFriendlyTroopDestroyed"};
    // Key i belongs to count i, so the keys must keep the order of the Count enum: keys[3] goes
    // with EnemyTroopDestroyed, which is 3. A new count without a key would still compile and
    // leave a null key.
    for (int i = 0; i < CountKinds; ++i)
        io.Field(keys[i], m_counts[static_cast<size_t>(i)]);
}

std::string PlanetBattleNewsItem::GetBrief() const
{
    std::string planet;
    // Without a planet name there is nothing to report, and the brief is empty.
    if (!PlanetName(m_colonyPlanetMID, planet))
        return std::string();
    // Any winner other than the attacker gives the "attacked" text; the faction named is the
    // attacker in both cases.
    std::string text = Text(m_winner == m_attacker ? "NEWS_COLONY_DESTROYED" : "NEWS_COLONY_ATTACKED");
    TextDirectory::InsertVar(text, "$COLONY$", planet);
    TextDirectory::InsertVar(text, "$FACTION$", FactionName(m_attacker));
    return text;
}

std::string PlanetBattleNewsItem::GetSummary() const
{
    std::string planet;
    if (!PlanetName(m_colonyPlanetMID, planet))
        return std::string();
    std::string text =
        Text(m_winner == m_attacker ? "NEWS_SUMMARY_PLANET_BATTLE_SUCCESS" : "NEWS_SUMMARY_PLANET_BATTLE_FAILURE");
    TextDirectory::InsertVar(text, "$ATTACKER$", FactionName(m_attacker));
    TextDirectory::InsertVar(text, "$DEFENDER$", FactionName(m_defender));
    TextDirectory::InsertVar(text, "$PLANET$", planet);
    return text;
}
