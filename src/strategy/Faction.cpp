/*
 * Fills a faction's description from its XML element and answers lookups by rank, building kind
 * and name index. LoadXML drives it: FieldReader reads the members through the key table in
 * Fields, then the list lengths are compared with their fixed numbers and the building map is
 * built from two parallel lists. The lookups read what loading left behind, so they are of use
 * only after LoadXML. A key out of range or not found raises an assertion and gives null or an
 * empty string.
 */
#include "strategy/Faction.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/LogSystem.h"

// Ties each XML key to its member. The template's body stands in this source file, so using it
// with another Io type from elsewhere would not link unless it is instantiated here.
template <class Io>
void Faction::Fields(Io& io)
{
    io.Enum("name", m_id, EnumMap::Faction, kRequired);
    io.Enum("race", m_race, EnumMap::FactionRace, kRequired);
    io.Field("faction_imageset_name", m_imagesetName, kRequired);
    io.EnumList("behavior", m_behaviors, EnumMap::FactionBehavior);
    io.Field("health_bonus", m_healthBonus);
    io.Field("faction_leader_template", m_factionLeaderTemplate, kRequired);
    io.Field("new_troop_template", m_newTroopTemplate, kRequired);
    io.Field("new_ship_template", m_newShipTemplate, kRequired);
    io.Field("new_pilot_template", m_newPilotTemplate, kRequired);
    io.Field("new_dropship_template", m_newDropshipTemplate, kRequired);
    io.Field("new_battleship_template", m_newBattleshipTemplate, kRequired);
    io.Field("new_battleship_pilot_template", m_newBattleshipPilotTemplate, kRequired);
    io.Field("new_station_descriptor", m_newStationDescriptor, kRequired);
    io.Field("new_turret_template", m_newTurretTemplate, kRequired);
    io.Field("new_flier_template", m_newFlierTemplate, kRequired);
    io.Field("new_mech_template", m_newMechTemplate, kRequired);
    io.EnumList("new_building_type", m_newBuildingTypes, EnumMap::BuildingType, kRequired);
    io.List("new_building_template", m_newBuildingTemplates, kRequired);
    io.List("engine_particles_high_detail", m_engineParticlesHighDetail, kRequired);
    io.List("engine_particles_low_detail", m_engineParticlesLowDetail, kRequired);
    io.Field("building_defense_beam_sound", m_buildingDefenseBeamSound, kRequired);
    io.Field("building_defense_beam_material", m_buildingDefenseBeamMaterial, kRequired);
    io.Records("npc_ship_upgrade", m_npcShipUpgrades);
    io.Records("player_ship_upgrade", m_playerShipUpgrades);
    io.Records("troop_upgrade", m_troopUpgrades);
    io.List("unique_name", m_uniqueNames, kRequired);
    io.Record("chargen_voice_over", m_charGenVoiceOver);
    io.Records("rank_entry", m_rankEntries);
    // The keys stand in the order of the UnitName enum, because the loop's index picks both the
    // key and the array slot. A kind added to the enum without a key here would leave a null
    // pointer, from which the std::string below must not be built.
    static const char* const unitNameKeys[UnitName_Count] = {"new_troop_name",      "new_ship_name",
                                                             "new_pilot_name",      "new_dropship_name",
                                                             "new_battleship_name", "new_battleship_pilot_name",
                                                             "new_station_name",    "new_turret_name",
                                                             "new_flier_name",      "new_mech_name"};
    for (int i = 0; i < UnitName_Count; ++i)
    {
        io.Field(unitNameKeys[i], m_unitNames[i], kRequired);
        io.Field(std::string(unitNameKeys[i]) + "_loc", m_unitNamesLoc[i], kRequired);
    }
}

void Faction::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
    // The i-th kind takes the i-th template; a later kind replaces an
    // earlier one of the same kind.
    GAME_ASSERT(m_newBuildingTypes.size() == m_newBuildingTemplates.size());
    // The rank table and the upgrade levels are fixed in number; a faction
    // with some other count keeps what it read (its missing levels are
    // empty), and the log names the list. Factions no one can join (none,
    // pirates, wild life, neutral) have no rank table at all: that is no
    // fault.
    if (!m_rankEntries.empty())
        CheckCount("rank_entry", m_rankEntries.size(), kRankCount);
    CheckCount("npc_ship_upgrade", m_npcShipUpgrades.size(), kShipUpgradeCount);
    CheckCount("player_ship_upgrade", m_playerShipUpgrades.size(), kShipUpgradeCount);
    CheckCount("troop_upgrade", m_troopUpgrades.size(), kTroopUpgradeCount);
    // Emptied first so that a repeated load keeps no kind from the earlier one.
    m_buildingTemplates.clear();
    // Stops at the shorter list: with three kinds and two templates, two pairs are stored and
    // GetBuildingTemplate finds nothing for the third kind, unless it repeats an earlier one.
    for (size_t i = 0; i < m_newBuildingTypes.size() && i < m_newBuildingTemplates.size(); ++i)
        m_buildingTemplates[m_newBuildingTypes[i]] = m_newBuildingTemplates[i];
}

// Only reports and leaves the list as read, so code that indexes an upgrade list must go by its
// real size. Needs m_id loaded, since the message names the faction; six troop upgrades give "has
// 6 troop_upgrade elements, not 7".
void Faction::CheckCount(const char* key, size_t count, size_t expected) const
{
    if (count == expected)
        return;
    GAME_ASSERT_FAIL();
    LogErr("faction.xml: " + GetName() + " has " + std::to_string(count) + " " + key + " elements, not " +
               std::to_string(expected),
           2);
}

const RankEntry* Faction::GetRankEntry(int rank) const
{
    // Tested against the entries really read, not kRankCount, so a short or empty table is never
    // overrun. With eight entries, rank 1 gives index 0 and rank 8 index 7, while 0 and 9 give
    // null.
    if (rank < 1 || rank > static_cast<int>(m_rankEntries.size()))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &m_rankEntries[static_cast<size_t>(rank - 1)];
}

std::string Faction::GetName() const
{
    return EnumMap::GetEnumName(EnumMap::Faction, m_id);
}

std::string Faction::GetRaceName() const
{
    return EnumMap::GetEnumName(EnumMap::FactionRace, m_race);
}

const std::string& Faction::GetBuildingTemplate(int buildingType) const
{
    // Static because the method returns a reference, which would dangle if it named a local
    // string.
    static const std::string none;
    const auto found = m_buildingTemplates.find(buildingType);
    if (found == m_buildingTemplates.end())
    {
        GAME_ASSERT_FAIL();
        return none;
    }
    return found->second;
}

std::string Faction::GetUniqueName(int index) const
{
    // Counts from 0, unlike ranks; with no names loaded every index is refused.
    if (index < 0 || index >= GetUniqueNameCount())
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    return m_uniqueNames[static_cast<size_t>(index)];
}
