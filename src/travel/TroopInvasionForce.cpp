/*
 * Keeps the record of one force sent against a planet: its troops and drop ships in the world, its
 * target, its landing time and the tally of its battle. One template, Fields, names the saved
 * values, and LoadXML and SaveXML run it with a reader or a writer, so both directions share the
 * same keys. The units are held in sets, and adding or removing one checks that it was absent or
 * present before.
 */
#include "travel/TroopInvasionForce.h"

#include <vector>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"

TroopInvasionForce::TroopInvasionForce(int id, MID homeBase, int faction)
    : m_id(id), m_homeBase(homeBase), m_faction(faction)
{
}

template <class Io>
void TroopInvasionForce::Fields(Io& io)
{
    io.Field("tid", m_id, AsId(kRequired));
    io.Mid("home_base", m_homeBase, kRequired);
    io.Enum("faction", m_faction, EnumMap::Faction, kRequired);
    // MidList works on vectors, so the sets are copied out first and, when reading, rebuilt from
    // what was read; a MID listed twice then counts once.
    std::vector<MID> troops(m_troops.begin(), m_troops.end());
    std::vector<MID> dropShips(m_dropShips.begin(), m_dropShips.end());
    io.MidList("troop", troops);
    io.MidList("drop_ship", dropShips);
    if constexpr (Io::kReading)
    {
        m_troops = std::set<MID>(troops.begin(), troops.end());
        m_dropShips = std::set<MID>(dropShips.begin(), dropShips.end());
    }
    io.Record("reserves", m_reserves);
    io.Mid("target_planet_mid", m_targetPlanetMID, Omit(MID(0)));
    io.Enum("target_faction", m_targetFaction, EnumMap::Faction, Omit(0));
    // The -1 is the value IsLanded compares with exactly, so both places have to agree on it.
    io.Field("disembark_time", m_disembarkTime, Omit(-1.0f));
    io.Field("enemy_building_destroyed", m_enemyBuildingDestroyed, Omit(0));
    io.Field("enemy_flier_destroyed", m_enemyFlierDestroyed, Omit(0));
    io.Field("enemy_mech_destroyed", m_enemyMechDestroyed, Omit(0));
    io.Field("enemy_troop_destroyed", m_enemyTroopDestroyed, Omit(0));
    io.Field("enemy_turret_destroyed", m_enemyTurretDestroyed, Omit(0));
    io.Field("friendly_troop_destroyed", m_friendlyTroopDestroyed, Omit(0));
    io.Field("m_nPseudoRandomIntCounter", m_pseudoRandomIntCounter, Omit(0));
}

void TroopInvasionForce::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement TroopInvasionForce::SaveXML(const std::string& name)
{
    return FieldWriter<TroopInvasionForce>::Save(*this, name);
}

// The tally is left as it is, so a new target goes on counting from the old numbers unless
// ClearTarget runs first.
void TroopInvasionForce::SetTarget(MID planet, int faction)
{
    m_targetPlanetMID = planet;
    m_targetFaction = faction;
}

void TroopInvasionForce::ClearTarget()
{
    m_targetPlanetMID = 0;
    m_targetFaction = 0;
    m_enemyBuildingDestroyed = 0;
    m_enemyFlierDestroyed = 0;
    m_enemyMechDestroyed = 0;
    m_enemyTroopDestroyed = 0;
    m_enemyTurretDestroyed = 0;
    m_friendlyTroopDestroyed = 0;
}

void TroopInvasionForce::AddTroop(MID troop)
{
    GAME_ASSERT(!m_troops.count(troop));
    m_troops.insert(troop);
}

void TroopInvasionForce::RemoveTroop(MID troop)
{
    GAME_ASSERT(m_troops.erase(troop) == 1);
}

void TroopInvasionForce::AddDropShip(MID dropShip)
{
    GAME_ASSERT(!m_dropShips.count(dropShip));
    m_dropShips.insert(dropShip);
}

void TroopInvasionForce::RemoveDropShip(MID dropShip)
{
    GAME_ASSERT(m_dropShips.erase(dropShip) == 1);
}
