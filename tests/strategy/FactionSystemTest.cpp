// Faction records, relations between factions, hostility and fear, and the
// diplomatic state in the save game.
#include <gtest/gtest.h>

#include <climits>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/EnumMap.h"
#include "core/OptionSystem.h"
#include "items/ItemFactory.h"
#include "objects/ActionDirectory.h"
#include "objects/ComponentFactory.h"
#include "objects/PersonFactory.h"
#include "objects/ShipFactory.h"
#include "strategy/ColonySystem.h"
#include "strategy/FactionResources.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace
{
// The trailing slash matters, since the tests append bare file names to this string. The sample
// save test also walks the same folder.
const std::string kSpreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";

// Short names for the game's faction numbers. They are unscoped enumerators, so they convert to
// int on their own in the case tables and calls. Two tests also rely on the order of the values:
// Dade to Zozar bounds the four main factions, and None to Neutral spans the loop over the faction
// records.
enum
{
    None = Faction_None,
    Dade = Faction_DadeRuvizuz,
    Ostravine = Faction_Ostravine,
    Zid = Faction_Zid,
    Zozar = Faction_ZozarOvizo,
    Pirate = Faction_Pirate,
    Wild = Faction_Wild,
    Neutral = Faction_Neutral,
};

// Shared setup for the faction tests. Every test gets a new instance, so the log counters and the
// colony numbering start afresh. The log is declared ahead of the systems, so it is built first
// and destroyed last, and reports made while the systems start or stop still have somewhere to go.
// Most tests finish by comparing the log's assert count with the number of problems they provoked.
class Factions : public ::testing::Test
{
protected:
    static FactionSystem* System() { return FactionSystem::Get(); }
    // The player is of a faction (as a save game restores it).
    static void SetPlayerFaction(int faction)
    {
        // Goes through LoadState with a section that holds this one key. Keys missing from a
        // section leave their values alone, so alliances, targets and times set earlier in a test
        // survive this call. The round trip test depends on that, as it sets the player's faction
        // last.
        System()->LoadState(ParseElement(std::string("<FactionSystem><m_ePlayerFactionCached>") +
                                         EnumMap::GetEnumName(EnumMap::Faction, faction) +
                                         "</m_ePlayerFactionCached></FactionSystem>"));
    }
    // Colonies of a faction on made-up planets.
    void AddColonies(int faction, int count)
    {
        // Each call loads another section, and the colonies of earlier calls stay, so a test can
        // build up several factions one after the other. The numbering runs on between calls to
        // keep ids and planets distinct: 5 for Zid, 2 for Dade and 1 for Ostravine take ids 1 to
        // 5, 6 to 7 and 8, on planets 5001 to 5008.
        std::string xml = "<ColonySystem>";
        for (int i = 0; i < count; ++i, ++m_nextColony)
            xml += "<colony><colony_id>" + std::to_string(m_nextColony) + "</colony_id><faction>" +
                   EnumMap::GetEnumName(EnumMap::Faction, faction) + "</faction><planet_mid>" +
                   std::to_string(5000 + m_nextColony) + "</planet_mid><planet_name>P" + std::to_string(m_nextColony) +
                   "</planet_name><time_colonized>0</time_colonized></colony>";
        // The allocator is set to 900, far above the ids made here, so ids handed out later cannot
        // meet them.
        ColonySystem::Get()->LoadState(
            ParseElement(xml + "<colony_id_allocator>900</colony_id_allocator></ColonySystem>"));
    }

    InitialisedLog m_log;
    TestSystems m_systems{"TimeSystem",   "UniverseSystem", "IntroSystem",   "NewsSystem",
                          "ColonySystem", "FactionSystem",  "LoadSaveSystem"};
    int m_nextColony = 1;
};

// The relation is directional and its rules have a precedence, which the cases pin down pair by
// pair. A change to the order of the checks in GetRelation shows up here first.
TEST_F(Factions, TheRelationTableFollowsNeutralNoneSameAlliesAndThePlayersFriends)
{
    SetPlayerFaction(Dade);
    System()->AddAlliance(Dade, Zid);
    System()->AddAlliance(Dade, Zozar);
    struct Case
    {
        // The relation is that of a toward b. Neutral as a wins over everything, even None and
        // itself; None on either side comes next, so None toward None is not Same. Zid toward
        // Neutral is Hostile although Neutral toward Zid is Neutral. Zid and Zozar have no
        // alliance of their own and are friendly only because both are allied with Dade, the
        // player's faction.
        int a, b, relation;
    } cases[] = {
        {Neutral, None, Relation_Neutral}, {Neutral, Zid, Relation_Neutral}, {Neutral, Neutral, Relation_Neutral},
        {None, Zid, Relation_None},        {None, None, Relation_None},      {Zid, None, Relation_None},
        {Zid, Zid, Relation_Same},         {Zid, Dade, Relation_Friendly},   {Dade, Zozar, Relation_Friendly},
        {Zid, Zozar, Relation_Friendly},   {Zozar, Zid, Relation_Friendly},  {Zid, Ostravine, Relation_Hostile},
        {Zid, Neutral, Relation_Hostile},  {Pirate, Wild, Relation_Hostile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(System()->GetRelation(c.a, c.b), c.relation) << c.a << " toward " << c.b;

    // Friends through the player's faction only while both alliances hold.
    System()->RemoveAlliance(Zid, Dade);
    // Zozar is still allied with the player's faction, but Zid no longer is, and one link is not
    // enough.
    EXPECT_EQ(System()->GetRelation(Zid, Zozar), Relation_Hostile);
    // The alliance was added as Dade with Zid and removed as Zid with Dade, so this also shows
    // that the order of the two names does not matter when removing.
    EXPECT_FALSE(System()->AreAllied(Dade, Zid));
    // A Neutral faction is never hostile through the hostility queries.
    EXPECT_FALSE(System()->AreFactionsHostile(Zid, Neutral));
    EXPECT_FALSE(System()->AreFactionsHostile(Zid, Zid));
    // The positive case keeps the two checks above from passing on a query that answers false to
    // everything.
    EXPECT_TRUE(System()->AreFactionsHostile(Zid, Ostravine));
    EXPECT_EQ(m_log.Asserts(), 0);
}

// Each faction's icon, emblem and label in the strategy texts; none,
// Neutral and numbers past the last faction have no label (reported), and
// an unknown number looks like the wild.
TEST_F(Factions, EachFactionHasItsIconLogoAndLabel)
{
    // The asserts field counts the reports of all three lookups for one faction together. None and
    // Neutral raise one, for the label, while a number past Neutral raises three. The fallback
    // icon, emblem and label are still returned in those cases, so callers always get usable text.
    struct Case
    {
        int faction;
        const char *icon, *logo, *code;
        int asserts;
    } cases[] = {
        {None, "set:icon image:wild", "PirateLogo.mesh", "??", 1},
        {Dade, "set:icon image:free_nations", "FreeNationsLogo.mesh", "FN", 0},
        {Ostravine, "set:icon image:ostravine", "OstravineLogo.mesh", "OV", 0},
        {Zid, "set:icon image:zid", "ZidLogo.mesh", "WY", 0},
        {Zozar, "set:icon image:drone_unity", "DroneUnityLogo.mesh", "DU", 0},
        {Pirate, "set:icon image:wild", "PirateLogo.mesh", "PT", 0},
        {Wild, "set:icon image:wild", "PirateLogo.mesh", "WD", 0},
        {Faction_Alien, "set:icon image:wild", "PirateLogo.mesh", "AL", 0},
        {Neutral, "set:icon image:wild", "PirateLogo.mesh", "??", 1},
        {Neutral + 1, "set:icon image:wild", "PirateLogo.mesh", "??", 3},
    };
    for (const Case& c : cases)
    {
        // The log's counter runs on over the whole table, so each row is measured as a difference
        // from its own start.
        const int before = m_log.Asserts();
        EXPECT_EQ(FactionSystem::GetFactionIcon(c.faction), c.icon) << c.faction;
        EXPECT_EQ(FactionSystem::GetFactionLogoMesh(c.faction), c.logo) << c.faction;
        EXPECT_EQ(FactionSystem::GetFactionCode(c.faction), c.code) << c.faction;
        EXPECT_EQ(m_log.Asserts() - before, c.asserts) << c.faction;
    }
}

// The steps build on one another: the betrayal, then the alliance, stay set for the checks that
// follow. The colony counts differ (5, 2 and 1) so that a result shows whose colonies were
// counted.
TEST_F(Factions, HostilityAndFearAreSizedByColoniesBetrayalAndAlliances)
{
    SetPlayerFaction(Dade);
    AddColonies(Zid, 5);
    AddColonies(Dade, 2);
    AddColonies(Ostravine, 1);
    // Hostility toward Zid is Zid's colony count, 5, whichever faction asks; the asker's own 2 or
    // 1 colonies play no part.
    EXPECT_EQ(System()->GetHostility(Dade, Zid), 5);
    EXPECT_EQ(System()->GetHostility(Ostravine, Zid), 5);
    System()->SetPlayerBetrayedFaction(Zid, true);
    // The betrayal raises 5 to 10 only for the player's faction, Dade. Ostravine's hostility
    // toward Zid stays at 5.
    EXPECT_EQ(System()->GetHostility(Dade, Zid), 10);
    EXPECT_EQ(System()->GetHostility(Ostravine, Zid), 5);
    // Allies, one faction and Neutral are never hostile, whatever their size.
    System()->AddAlliance(Dade, Zid);
    // The betrayal flag is still set here, so the alliance overrides it as well as the colony
    // count.
    EXPECT_EQ(System()->GetHostility(Dade, Zid), 0);
    EXPECT_EQ(System()->GetHostility(Zid, Zid), 0);
    EXPECT_EQ(System()->GetHostility(Zid, Neutral), 0);

    // Fear is the other side's colonies less one's own: Dade toward Zid is 5 - 2 = 3, and Zid
    // toward Ostravine is 1 - 5 = -4, so it can be negative. Dade and Zid are allied by now and
    // the betrayal still stands, yet neither changes the result.
    EXPECT_EQ(System()->GetFear(Dade, Zid), 3);
    EXPECT_EQ(System()->GetFear(Zid, Ostravine), -4);
    // The developer overrides hold only with the test commands on.
    OptionSystem::Get()->m_fearOverride = 7;
    // The override of 7 is already set, but the computed 3 still comes back until the test
    // commands are switched on.
    EXPECT_EQ(System()->GetFear(Dade, Zid), 3);
    OptionSystem::Get()->m_enableTestCommands = true;
    EXPECT_EQ(System()->GetFear(Dade, Zid), 7);
}

// Fills the diplomatic state, saves it, wipes it and loads it back. The values are checked one by
// one through the getters, then as a whole by comparing the text of two saves.
TEST_F(Factions, TheDiplomaticStateRoundTripsThroughASave)
{
    // Must come before the invasion and the launch are recorded, as they are stamped with the
    // current game time. 42.5 has an exact binary form, so it can pass through text and still be
    // compared for equality.
    TimeSystem::Get()->SetGameTime(42.5f);
    System()->AddAlliance(Zid, Dade);
    System()->AddAlliance(Pirate, Wild);
    System()->RecordPlanetInvasion(Zozar);
    System()->RecordFleetLaunch(Ostravine);
    System()->SetFactionTarget(Zid, Ostravine);
    System()->SetPlayerBetrayedFaction(Zozar, true);
    System()->SetFactionLeader(Zid, 4711);
    System()->AddPlayerFactionTroopCreated();
    System()->AddPlayerFactionTroopCreated();
    SetPlayerFaction(Ostravine);
    const XmlElement saved = System()->SaveState();
    // Kept as text for the comparison at the end, after the state has been reset and loaded again.
    const std::string text = xmlp::FormatDocument(saved);

    System()->ResetState();
    // Proves that the reset emptied the state, so the values found after loading can only come
    // from the save. A time of -1 means that nothing was recorded, and 0 that there is no leader.
    EXPECT_EQ(System()->GetAlliances().size(), 0u);
    EXPECT_EQ(System()->GetLastFleetLaunchTime(Ostravine), -1.0f);
    EXPECT_EQ(System()->GetFactionLeader(Zid), 0);
    System()->LoadState(saved);

    // Both the order of the alliances and the order within each pair must survive: Zid with Dade
    // was added that way round and comes back that way.
    const std::vector<std::pair<int, int>> alliances = {{Zid, Dade}, {Pirate, Wild}};
    EXPECT_EQ(System()->GetAlliances(), alliances);
    EXPECT_EQ(System()->GetLastPlanetInvasionTime(Zozar), 42.5f);
    EXPECT_EQ(System()->GetLastFleetLaunchTime(Ostravine), 42.5f);
    // Zid launched nothing, so its time must still read -1 after the load and not 0 or the time of
    // another faction.
    EXPECT_EQ(System()->GetLastFleetLaunchTime(Zid), -1.0f);
    EXPECT_EQ(System()->GetFactionTarget(Zid), Ostravine);
    EXPECT_EQ(System()->GetFactionTarget(Dade), None);
    EXPECT_TRUE(System()->IsPlayerBetrayedFaction(Zozar));
    EXPECT_EQ(System()->GetFactionLeader(Zid), 4711);
    EXPECT_EQ(System()->GetPlayerFaction(), Ostravine);
    EXPECT_EQ(System()->GetNumPlayerFactionTroopsCreated(), 2);
    // Saving again must give the same text, which also catches a value that is written but not
    // restored and that no getter above asks for.
    EXPECT_EQ(xmlp::FormatDocument(System()->SaveState()), text);
    EXPECT_EQ(m_log.Asserts(), 0);
}

// Alliances are saved as two parallel lists matched by position. With two first names and one
// second name, Zid pairs with Dade and Pirate has no partner, so it is dropped with a single
// report.
TEST_F(Factions, UnequalSavedPairsAssertAndKeepTheCommonPart)
{
    System()->LoadState(ParseElement("<FactionSystem><faction_peace_1>Zid</faction_peace_1>"
                                     "<faction_peace_1>Pirate</faction_peace_1>"
                                     "<faction_peace_2>Dade Ruvizuz</faction_peace_2></FactionSystem>"));
    EXPECT_EQ(m_log.Asserts(), 1);
    EXPECT_EQ(System()->GetAlliances(), (std::vector<std::pair<int, int>>{{Zid, Dade}}));
}

// Each key of the saved state by its own name: read from a save that holds
// only it, written back under that name and read back from there; a save
// without it leaves the value alone.
TEST_F(Factions, EachSavedKeyIsReadAndWrittenUnderItsNameAndASaveWithoutItChangesNothing)
{
    const auto name = [](int faction) { return std::string(EnumMap::GetEnumName(EnumMap::Faction, faction)); };
    // One row per saved value. The key is the element looked for in the written save, the xml is
    // the smallest section that sets the value, and holds tells whether the system has it now.
    // Where a value is kept in two parallel lists, the xml needs both, and the key names one of
    // them.
    const struct
    {
        const char* key;
        std::string xml;
        std::function<bool()> holds;
    } cases[] = {
        {"planet_invasion_time",
         "<planet_invasion_faction>" + name(Zid) +
             "</planet_invasion_faction><planet_invasion_time>12.5</planet_invasion_time>",
         [] { return System()->GetLastPlanetInvasionTime(Zid) == 12.5f; }},
        {"fleet_launch_time",
         "<fleet_launch_faction>" + name(Pirate) + "</fleet_launch_faction><fleet_launch_time>7</fleet_launch_time>",
         [] { return System()->GetLastFleetLaunchTime(Pirate) == 7.0f; }},
        {"m_nNumPlayerFactionTroopsCreated", "<m_nNumPlayerFactionTroopsCreated>3</m_nNumPlayerFactionTroopsCreated>",
         [] { return System()->GetNumPlayerFactionTroopsCreated() == 3; }},
        {"faction_peace_2",
         "<faction_peace_1>" + name(Zid) + "</faction_peace_1><faction_peace_2>" + name(Pirate) + "</faction_peace_2>",
         [] {
             return System()->GetAlliances() == std::vector<std::pair<int, int>>{{Zid, Pirate}};
         }},
        {"next_faction_target",
         "<faction_targeting>" + name(Zid) + "</faction_targeting><next_faction_target>" + name(Ostravine) +
             "</next_faction_target>",
         [] { return System()->GetFactionTarget(Zid) == Ostravine; }},
        {"m_setPlayerBetrayedFaction", "<m_setPlayerBetrayedFaction>" + name(Zozar) + "</m_setPlayerBetrayedFaction>",
         [] { return System()->IsPlayerBetrayedFaction(Zozar); }},
        {"npc_faction_leader_mid",
         "<npc_faction_leader>" + name(Zid) +
             "</npc_faction_leader><npc_faction_leader_mid>4711</npc_faction_leader_mid>",
         [] { return System()->GetFactionLeader(Zid) == 4711; }},
        {"m_ePlayerFactionCached", "<m_ePlayerFactionCached>" + name(Ostravine) + "</m_ePlayerFactionCached>",
         [] { return System()->GetPlayerFaction() == Ostravine; }},
    };
    for (const auto& c : cases)
    {
        System()->ResetState();
        // The condition must be false after a reset, or the checks below would prove nothing. This
        // stops the test at once.
        ASSERT_FALSE(c.holds()) << c.key;
        System()->LoadState(ParseElement("<FactionSystem>" + c.xml + "</FactionSystem>"));
        EXPECT_TRUE(c.holds()) << c.key << " is read";
        // An empty section must not act as a reset. A caller who wants a clean state has to call
        // ResetState before loading.
        System()->LoadState(ParseElement("<FactionSystem/>"));
        EXPECT_TRUE(c.holds()) << c.key << " stays when a save lacks it";
        const XmlElement saved = System()->SaveState();
        EXPECT_TRUE(saved.GetChild(c.key)) << c.key << " is written";
        // Resetting between saving and loading makes the last check depend on what was written,
        // not on a value left in memory.
        System()->ResetState();
        System()->LoadState(saved);
        EXPECT_TRUE(c.holds()) << c.key << " is read back";
    }
    // No faction records are loaded in this test, so sections without any resources are not
    // reported here, unlike in the test of the left out factions.
    EXPECT_EQ(m_log.Asserts(), 0);
}

// Building types and templates are two parallel lists matched by position, and a later entry for
// the same type replaces an earlier one. Extractor stands first and third, so it goes from "old
// pump" to "new pump". Lookups that find nothing return an empty or zero value instead of failing.
TEST_F(Factions, ARecordPairsBuildingKindsWithTemplatesAndGuardsItsLookups)
{
    Faction record;
    record.LoadXML(ParseElement(R"(<faction><name>Zid</name><race>Gas Giant</race>
        <faction_imageset_name>zid</faction_imageset_name>
        <faction_leader_template>l</faction_leader_template><new_troop_template>t</new_troop_template>
        <new_ship_template>s</new_ship_template><new_pilot_template>p</new_pilot_template>
        <new_dropship_template>d</new_dropship_template><new_battleship_template>b</new_battleship_template>
        <new_battleship_pilot_template>bp</new_battleship_pilot_template>
        <new_station_descriptor>sd</new_station_descriptor><new_turret_template>tu</new_turret_template>
        <new_flier_template>f</new_flier_template><new_mech_template>m</new_mech_template>
        <new_troop_name>n</new_troop_name><new_troop_name_loc>N</new_troop_name_loc>
        <new_ship_name>n</new_ship_name><new_ship_name_loc>N</new_ship_name_loc>
        <new_pilot_name>n</new_pilot_name><new_pilot_name_loc>N</new_pilot_name_loc>
        <new_dropship_name>n</new_dropship_name><new_dropship_name_loc>N</new_dropship_name_loc>
        <new_battleship_name>n</new_battleship_name><new_battleship_name_loc>N</new_battleship_name_loc>
        <new_battleship_pilot_name>n</new_battleship_pilot_name><new_battleship_pilot_name_loc>N</new_battleship_pilot_name_loc>
        <new_station_name>n</new_station_name><new_station_name_loc>N</new_station_name_loc>
        <new_turret_name>n</new_turret_name><new_turret_name_loc>N</new_turret_name_loc>
        <new_flier_name>n</new_flier_name><new_flier_name_loc>N</new_flier_name_loc>
        <new_mech_name>n</new_mech_name><new_mech_name_loc>N</new_mech_name_loc>
        <new_building_type>Extractor</new_building_type><new_building_type>Barracks</new_building_type>
        <new_building_type>Extractor</new_building_type>
        <new_building_template>old pump</new_building_template><new_building_template>barracks</new_building_template>
        <new_building_template>new pump</new_building_template>
        <engine_particles_high_detail>H</engine_particles_high_detail>
        <engine_particles_low_detail>L</engine_particles_low_detail>
        <building_defense_beam_sound>s.ogg</building_defense_beam_sound>
        <building_defense_beam_material>M</building_defense_beam_material></faction>)"));
    // The race is not in the table (race None), and the record has no
    // upgrade levels: each is reported, and loading goes on. (A faction
    // without ranks is one no one joins.)
    EXPECT_EQ(m_log.Asserts(), 4);
    // These three messages and the unknown race make up the four reports counted above. Each
    // message gives the number of levels found and the number expected.
    for (const char* missing :
         {"Zid has 0 npc_ship_upgrade elements, not 5", "Zid has 0 player_ship_upgrade elements, not 5",
          "Zid has 0 troop_upgrade elements, not 7"})
        EXPECT_NE(m_log.Text().find(missing), std::string::npos) << missing;
    EXPECT_EQ(record.GetRace(), 0);
    EXPECT_EQ(record.GetName(), "Zid");
    EXPECT_EQ(record.GetHealthBonus(), 0.0f);
    EXPECT_EQ(record.GetBuildingTemplate(Building_Extractor), "new pump");
    EXPECT_EQ(record.GetBuildingTemplate(Building_Barracks), "barracks");
    // Refinery is not among the building types of this record, so it has no template to return.
    EXPECT_EQ(record.GetBuildingTemplate(Building_Refinery), "");
    EXPECT_EQ(record.GetUniqueNameCount(), 0);
    EXPECT_EQ(record.GetUniqueName(0), "");
    // Two more than after loading: the failed lookups above are reported as well as answered with
    // a fallback.
    EXPECT_EQ(m_log.Asserts(), 6);
}

// Every sample save, loaded as the game loads a save (a missing section reads
// as an empty one), gives every faction its stock of resources without an
// error, and the four main factions something to spend.
// A save that leaves out a faction's resources is broken, whether it holds
// none or only some: reported, and the log names each faction left out.
TEST_F(Factions, ASaveWithoutEveryFactionsResourcesIsReportedWithTheFactionsLeftOut)
{
    // The records must be loaded first, since they decide which factions a save is expected to
    // supply.
    System()->LoadFactions(XML::OpenDocument(kSpreadsheets + "faction.xml", "factions"));
    const std::string zid = EnumMap::GetEnumName(EnumMap::Faction, Zid);
    std::string zidOnly = "<faction_resource><name>" + zid + "</name><resources>5</resources>";
    // Writes every counter of the record, so that Zid's resources are complete and the single
    // report expected below can only be about the other factions.
    for (const char* key : {"built_troops", "built_ships", "built_battleships", "built_stations", "built_buildings",
                            "built_turrets", "built_fliers", "built_mechs", "next_unique_name_index"})
        zidOnly += std::string("<") + key + ">0</" + key + ">";
    zidOnly += "</faction_resource>";
    for (const std::string& records : {std::string(), zidOnly})
    {
        SCOPED_TRACE(records.empty() ? "none" : "Zid's only");
        // Removes the resources of the previous round, which would otherwise hide a gap in this
        // one. The faction records outlive the reset, as the lookups of their names below show.
        System()->ResetState();
        const int asserts = m_log.Asserts();
        // The log text only grows, so the search below is limited to what this one load adds.
        // Otherwise the first round, which names Zid, would spoil the second.
        const size_t logged = m_log.Text().size();
        System()->LoadState(ParseElement("<FactionSystem>" + records + "</FactionSystem>"));
        // One report per load, however many factions are left out.
        EXPECT_EQ(m_log.Asserts(), asserts + 1);
        const std::string log = m_log.Text().substr(logged);
        EXPECT_NE(log.find("holds no resources of " + System()->GetFaction(Ostravine)->GetName()), std::string::npos);
        // Both sides are booleans: Zid must be named when the save holds no records, and must not
        // be named when it holds Zid's own.
        EXPECT_EQ(log.find("holds no resources of " + System()->GetFaction(Zid)->GetName()) != std::string::npos,
                  records.empty());
    }
}

// New stations take their faction's names in the file's order, starting
// again at the first after the last; the next one to give is kept in the
// faction's resources. A faction without a record names nothing.
TEST_F(Factions, StationNamesAreHandedOutInTurnAndWrapAround)
{
    System()->LoadFactions(XML::OpenDocument(kSpreadsheets + "faction.xml", "factions"));
    const Faction* ostravine = System()->GetFaction(Ostravine);
    ASSERT_NE(ostravine, nullptr);
    const int count = ostravine->GetUniqueNameCount();
    // The test starts at the last name and then reads names 0 and 1, so it needs at least two.
    ASSERT_GE(count, 2);
    // Builds a complete resource record with a chosen index for the next name, so a test can start
    // at any place in the list.
    auto stock = [](int faction, int next) {
        std::string xml = std::string("<faction_resource><name>") + EnumMap::GetEnumName(EnumMap::Faction, faction) +
                          "</name><resources>5</resources>";
        for (const char* key : {"built_troops", "built_ships", "built_battleships", "built_stations", "built_buildings",
                                "built_turrets", "built_fliers", "built_mechs"})
            xml += std::string("<") + key + ">0</" + key + ">";
        return xml + "<next_unique_name_index>" + std::to_string(next) + "</next_unique_name_index></faction_resource>";
    };
    // Starting at the last name puts the wrap in the first step. With 4 names the index would go
    // from 3 to 0, then to 1 and 2. Faction_Alien gets resources too, so that later only its lack
    // of a faction record is left to explain the empty name.
    System()->LoadState(
        ParseElement("<FactionSystem>" + stock(Ostravine, count - 1) + stock(Faction_Alien, 0) + "</FactionSystem>"));
    // Taken after the load, which may report the factions that these two records leave out. Only
    // handing out names is measured.
    const int asserts = m_log.Asserts();
    EXPECT_EQ(System()->NextUniqueStationName(Ostravine), ostravine->GetUniqueName(count - 1));
    EXPECT_EQ(System()->GetFactionResources(Ostravine)->GetNextUniqueNameIndex(), 0);
    EXPECT_EQ(System()->NextUniqueStationName(Ostravine), ostravine->GetUniqueName(0));
    EXPECT_EQ(System()->NextUniqueStationName(Ostravine), ostravine->GetUniqueName(1));
    // If the first two names were equal, the checks above could not tell an index that moves from
    // one that stands still.
    EXPECT_NE(ostravine->GetUniqueName(0), ostravine->GetUniqueName(1));
    EXPECT_EQ(m_log.Asserts(), asserts);
    // A saved index at the largest int starts again at the first name.
    System()->LoadState(
        ParseElement("<FactionSystem>" + stock(Ostravine, INT_MAX) + stock(Faction_Alien, 0) + "</FactionSystem>"));
    // Adding one to INT_MAX overflows a signed int, which is undefined in C++, so this value has
    // to wrap without being incremented first.
    System()->GetFactionResources(Ostravine)->AdvanceUniqueNameIndex();
    EXPECT_EQ(System()->GetFactionResources(Ostravine)->GetNextUniqueNameIndex(), 0);
    EXPECT_EQ(System()->NextUniqueStationName(Faction_Alien), "");
    EXPECT_GT(m_log.Asserts(), asserts);
}

TEST_F(Factions, EverySampleSaveGivesEveryFactionItsResources)
{
    System()->LoadFactions(XML::OpenDocument(kSpreadsheets + "faction.xml", "factions"));
    ASSERT_FALSE(System()->GetFactions().empty());
    int saves = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSpreadsheets))
    {
        const std::string name = entry.path().filename().string();
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // prefix test: "demo_x.xml" is taken and "my_demo_x.xml" is not. Other files in the
        // folder, such as the spreadsheets, are skipped.
        if ((name.rfind("demo_", 0) != 0 && name != "initial_game.xml") || entry.path().extension() != ".xml")
            continue;
        SCOPED_TRACE(name);
        ++saves;
        const XmlElement save = XML::OpenDocument(entry.path().string(), "savegame");
        ASSERT_TRUE(save);
        const XmlElement section = save.GetChild("FactionSystem");
        // Both counters are read before the reset and the load, so each save answers only for its
        // own reports.
        const int errors = m_log.Errors();
        const int asserts = m_log.Asserts();
        // Directory order is unspecified, so no save may lean on what the one before it left
        // behind.
        System()->ResetState();
        System()->LoadState(section ? section : XmlElement::Create("FactionSystem"));
        EXPECT_EQ(m_log.Errors(), errors);
        for (const Faction& faction : System()->GetFactions())
        {
            const FactionResources* stock = System()->GetFactionResources(faction.GetId());
            // Depends on the four main factions having consecutive numbers from Dade to Zozar. The
            // others may have nothing, but never less than zero.
            const bool main = faction.GetId() >= Dade && faction.GetId() <= Zozar;
            // A missing stock is noted without stopping, so one run lists every faction at fault.
            // The branches below use the pointer only when it is set.
            if (!stock)
                ADD_FAILURE() << faction.GetName() << " has no resources";
            else if (main)
                EXPECT_GT(stock->GetResources(), 0) << faction.GetName() << " has nothing to spend";
            else
                EXPECT_GE(stock->GetResources(), 0) << faction.GetName();
        }
        EXPECT_EQ(m_log.Asserts(), asserts);
    }
    // Guards against a loop that finds no files and so passes without checking anything.
    EXPECT_GE(saves, 19);
    // Searches the whole log at the end, so a message from the loader fails the test even if it
    // raised neither counter.
    EXPECT_EQ(m_log.Text().find("FactionSystem::LoadState"), std::string::npos);
}

// The sample factions load whole, and each one's new ship and leader can be
// made from the game's templates.
TEST(FactionData, EveryFactionsNewShipAndLeaderTemplatesExist)
{
    ObjectWorld world;
    ComponentFactory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "component.xml", "components"));
    ShipFactory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "ship.xml", "ships"));
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "action.xml", "action_maps"));
    ItemFactory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "item.xml", "items"));
    PersonFactory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "person.xml", "people"));
    FactionSystem::Get()->LoadFactions(XML::OpenDocument(kSpreadsheets + "faction.xml", "factions"));
    // Checked before the loop so that a problem in loading the files is told apart from a template
    // that a faction names but no factory has.
    EXPECT_EQ(world.Asserts(), 0);
    for (int faction = None; faction <= Neutral; ++faction)
    {
        // Faction_Alien has no faction record, so there is nothing to look up. None and Neutral do
        // have one and are checked like the rest.
        if (faction == Faction_Alien)
            continue;
        const Faction* record = FactionSystem::Get()->GetFaction(faction);
        // Stops the test here, since the lines below use the record without another check.
        ASSERT_NE(record, nullptr) << faction;
        EXPECT_NE(ShipFactory::Get()->FindTemplate(record->GetNewShipTemplate()), nullptr) << faction;
        EXPECT_NE(PersonFactory::Get()->FindTemplate(record->GetFactionLeaderTemplate()), nullptr) << faction;
        EXPECT_FALSE(record->GetEngineParticlesHighDetail().empty()) << faction;
    }
    EXPECT_EQ(world.Asserts(), 0);
}
}
