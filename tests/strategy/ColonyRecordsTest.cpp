// A faction's resource stock, the reserves of units held as counts, and a
// colony's record: its unit lists, counts with reserves and saved form.
#include <gtest/gtest.h>

#include <string>

#include "core/EnumMap.h"
#include "core/MobileType.h"
#include "objects/PersonFactory.h"
#include "strategy/Colony.h"
#include "strategy/FactionResources.h"
#include "strategy/ReserveData.h"
#include "strategy/Faction.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace
{
// The tests drive a faction's stock, a reserve and a colony through their public calls and through
// XML, and check both the resulting numbers and how many asserts the log gained. A bad request is
// expected to leave a usable value behind as well as an assert, so most tests check the two
// together. The stock tests use a log of their own, while the reserve and colony tests share a
// fixture that first loads person templates, because a person in a reserve is sorted by its
// template. Saved forms are checked by loading them into a second object.
TEST(FactionStock, AddingKeepsTheStockWithinNothingAndTheMostAndOnlyAnOverspendAsserts)
{
    InitialisedLog log;
    // Each row adds an amount to a starting stock. 9990 + 20 would be 10010 and stops at 9999
    // silently, while 50 - 80 would be -30 and stops at 0 with one assert. Spending exactly
    // everything, 100 - 100, is no overspend. The last two rows use the ends of the int range,
    // where a plain int sum of 9999 and 2147483647 would overflow before it could be limited. The
    // lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    const struct
    {
        int start, amount, stock, asserts;
    } cases[] = {
        {9990, 20, 9999, 0},
        {50, -80, 0, 1},
        {0, 0, 0, 0},
        {100, -100, 0, 0},
        {9999, 1, 9999, 0},
        {200, 35, 235, 0},
        {9999, 2147483647, 9999, 0},
        {50, -2147483647 - 1, 0, 1},
    };
    for (const auto& c : cases)
    {
        FactionResources stock;
        stock.AddResources(c.start);
        // The count is read after the starting amount went in, so only the second addition is
        // judged.
        const int before = log.Asserts();
        stock.AddResources(c.amount);
        EXPECT_EQ(stock.GetResources(), c.stock) << c.start << " + " << c.amount;
        EXPECT_EQ(log.Asserts() - before, c.asserts) << c.start << " + " << c.amount;
    }
    // A reset gives the fixed starting stock of 500 whatever was there before, not zero.
    FactionResources commander;
    commander.AddResources(9000);
    commander.ResetResources();
    EXPECT_EQ(commander.GetResources(), 500);
}

TEST(FactionStock, ARecordRoundTripsAllElevenMembersThroughItsElement)
{
    InitialisedLog log;
    FactionResources record;
    record.LoadXML(ParseElement(
        "<faction_resource><name>Zid</name><resources>321</resources><built_troops>1</built_troops>"
        "<built_ships>2</built_ships><built_battleships>3</built_battleships><built_stations>4</built_stations>"
        "<built_buildings>5</built_buildings><built_turrets>6</built_turrets><built_fliers>7</built_fliers>"
        "<built_mechs>8</built_mechs><next_unique_name_index>9</next_unique_name_index></faction_resource>"));
    // Both counts are raised after loading, troops from 1 to 2 and mechs from 8 to 9, so the saved
    // element must carry the current values and not those first read.
    record.AddBuiltTroop();
    record.AddBuiltMech();
    EXPECT_EQ(record.GetFaction(), Faction_Zid);
    EXPECT_EQ(record.GetBuiltTroops(), 2);
    EXPECT_EQ(record.GetBuiltMechs(), 9);
    FactionResources copy;
    copy.LoadXML(record.SaveXML("faction_resource"));
    const int counts[] = {copy.GetBuiltTroops(),   copy.GetBuiltShips(),     copy.GetBuiltBattleships(),
                          copy.GetBuiltStations(), copy.GetBuiltBuildings(), copy.GetBuiltTurrets(),
                          copy.GetBuiltFliers(),   copy.GetBuiltMechs(),     copy.GetNextUniqueNameIndex()};
    // The order follows the counts array above; the first and the eighth number include the two
    // additions.
    const int expected[] = {2, 2, 3, 4, 5, 6, 7, 9, 9};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(counts[i], expected[i]) << i;
    EXPECT_EQ(copy.GetResources(), 321);
    EXPECT_EQ(copy.GetFaction(), Faction_Zid);
    EXPECT_EQ(log.Asserts(), 0);
}

TEST(FactionStock, ASavedStockOrCountBeyondItsBoundsIsRefusedAndTheOtherKeysRead)
{
    InitialisedLog log;
    FactionResources record;
    // A stock other than 0 tells a refused value from one that was limited or reset: it must stay
    // 40, neither 9999 nor 0.
    record.AddResources(40);
    record.LoadXML(ParseElement(
        "<faction_resource><name>Zid</name><resources>2147483647</resources><built_troops>-1</built_troops>"
        "<built_ships>2</built_ships><built_battleships>3</built_battleships><built_stations>4</built_stations>"
        "<built_buildings>5</built_buildings><built_turrets>6</built_turrets><built_fliers>7</built_fliers>"
        "<built_mechs>8</built_mechs><next_unique_name_index>9</next_unique_name_index></faction_resource>"));
    EXPECT_EQ(record.GetResources(), 40);
    EXPECT_EQ(record.GetBuiltTroops(), 0);
    EXPECT_EQ(record.GetBuiltShips(), 2);
    EXPECT_NE(log.Text().find("\"resources\" holds \"2147483647\", outside 0 to 9999"), std::string::npos)
        << log.Text();
    EXPECT_NE(log.Text().find("\"built_troops\" holds \"-1\""), std::string::npos);
    // Income on top of the refused stock no longer wraps it.
    record.AddResources(2147483647);
    EXPECT_EQ(record.GetResources(), 9999);
}

// A troop, a mech and an engineer template, as person.xml gives them.
class ColonyReserves : public ::testing::Test
{
protected:
    // The trooper and the walker each carry one flag and the engineer none, which makes him a
    // person who is neither troop nor mech.
    void SetUp() override
    {
        PersonFactory::Get()->LoadXML(ParseElement(
            "<people><person><template>trooper</template><combat_data><is_troop>true</is_troop></combat_data></person>"
            "<person><template>walker</template><combat_data><is_mech>true</is_mech></combat_data></person>"
            "<person><template>engineer</template></person></people>"));
        // Taken after the templates are loaded, so asserts from the setup never count against a
        // test.
        m_asserts = world.Asserts();
    }
    // The count runs from the end of the setup and is not reset between checks, so later
    // expectations in a test are running totals.
    int NewAsserts() const { return world.Asserts() - m_asserts; }

    // Every system, as the game has them.
    PersonTestWorld world;
    int m_asserts = 0;
};

TEST_F(ColonyReserves, UnitsOfOneKindAndTemplateMergeAndOnlyColonyAndFleetKindsAreHeld)
{
    // Entries merge by kind and exact template name: 3 + 2 under "T" make one entry of 5, "U" is a
    // second one, and "t" finds nothing because case matters.
    ReserveData reserve;
    reserve.AddUnits(MobileType_Turret, "T", 3);
    reserve.AddUnits(MobileType_Turret, "T", 2);
    reserve.AddUnits(MobileType_Turret, "U", 1);
    ASSERT_EQ(reserve.GetUnits().size(), 2u);
    EXPECT_EQ(reserve.FindUnit(MobileType_Turret, "T")->m_number, 5);
    EXPECT_EQ(reserve.FindUnit(MobileType_Turret, "t"), nullptr);
    EXPECT_EQ(NewAsserts(), 0);

    // A building stands once in a colony: a second one asserts, but counts.
    reserve.AddUnits(MobileType_Building, "pump", 1);
    reserve.AddUnits(MobileType_Building, "pump", 1);
    EXPECT_EQ(NewAsserts(), 1);
    EXPECT_EQ(reserve.FindUnit(MobileType_Building, "pump")->m_number, 2);

    // Each of the three kinds asserts once and is dropped: the total goes from 1 to 4, and the
    // entries stay at T, U and pump.
    for (int kind : {MobileType_Planet, MobileType_Device, MobileType_None})
        reserve.AddUnits(kind, "x", 1);
    EXPECT_EQ(NewAsserts(), 4);
    EXPECT_EQ(reserve.GetUnits().size(), 3u);
}

TEST_F(ColonyReserves, SavedNumbersAreNeverNegativeAndTheirSumsStopAtTheLargestCount)
{
    ReserveData reserve;
    reserve.LoadXML(ParseElement("<reserves><entry><type>Person</type><template>trooper</template>"
                                 "<number>2147483647</number></entry><entry><type>Person</type>"
                                 "<template>walker</template><number>-5</number></entry></reserves>"));
    EXPECT_EQ(reserve.FindUnit(MobileType_Person, "walker")->m_number, 1) << "a negative count keeps the default";
    // The trooper's entry already holds the largest int, so this addition must leave it there
    // instead of wrapping to a negative number.
    reserve.AddUnits(MobileType_Person, "trooper", 2147483647);
    EXPECT_EQ(reserve.FindUnit(MobileType_Person, "trooper")->m_number, 2147483647);
    // Now the sum over separate entries would overflow too: two full entries and the walker's 1
    // must still give the largest int.
    reserve.AddUnits(MobileType_Person, "engineer", 2147483647);
    EXPECT_EQ(reserve.CountOfType(MobileType_Person), 2147483647);
    EXPECT_EQ(reserve.GetNumTroops(), 2147483647);
    EXPECT_EQ(reserve.GetNumMechs(), 1);
}

TEST_F(ColonyReserves, AFullReserveAssertsButStillTakesTheUnits)
{
    ReserveData reserve;
    // Every ship needs its own name, as equal ones would merge into a single entry. The limit
    // concerns entries: 100 pass quietly and the 101st asserts but is kept.
    for (int i = 0; i < 100; ++i)
        reserve.AddUnits(MobileType_Ship, "ship " + std::to_string(i), 1);
    EXPECT_EQ(NewAsserts(), 0);
    reserve.AddUnits(MobileType_Ship, "one more", 1);
    EXPECT_EQ(NewAsserts(), 1);
    EXPECT_EQ(reserve.GetUnits().size(), 101u);
}

TEST_F(ColonyReserves, PersonsCountAsTroopsMechsOrOthersByTheirTemplate)
{
    ReserveData reserve;
    reserve.AddUnits(MobileType_Person, "trooper", 4);
    reserve.AddUnits(MobileType_Person, "walker", 1);
    reserve.AddUnits(MobileType_Person, "engineer", 2);
    reserve.AddUnits(MobileType_Ship, "S", 2);
    reserve.AddUnits(MobileType_DropShip, "D", 3);
    reserve.AddUnits(MobileType_Flier, "F", 5);
    reserve.AddUnits(MobileType_Building, "B", 1);
    reserve.AddUnits(MobileType_Turret, "T", 6);
    // The seven persons split by template into 4, 1 and 2; the other kinds are counted by their
    // type alone.
    const ReserveData::Counts counts = reserve.CountUnits();
    EXPECT_EQ(counts.troops, 4);
    EXPECT_EQ(counts.mechs, 1);
    EXPECT_EQ(counts.otherPersons, 2);
    EXPECT_EQ(counts.ships, 2);
    EXPECT_EQ(counts.dropShips, 3);
    EXPECT_EQ(counts.fliers, 5);
    EXPECT_EQ(counts.buildings, 1);
    EXPECT_EQ(counts.turrets, 6);
    EXPECT_EQ(reserve.GetNumTroops(), 4);
    EXPECT_EQ(reserve.GetNumTurrets(), 6);
    EXPECT_EQ(NewAsserts(), 0);

    // A template the factory does not hold is reported and counts nothing.
    reserve.AddUnits(MobileType_Person, "ghost", 9);
    EXPECT_EQ(reserve.GetNumTroops(), 4);
    EXPECT_EQ(NewAsserts(), 1);
}

TEST_F(ColonyReserves, TheSavedFormLeavesOutSingleNumbersAndAnEmptyReserveWritesNothing)
{
    ReserveData reserve;
    XmlElement parent = XmlElement::Create("colony");
    reserve.WriteChild(parent);
    EXPECT_FALSE(parent.GetChild("reserves"));

    reserve.AddUnits(MobileType_Person, "trooper", 1);
    reserve.AddUnits(MobileType_Turret, "T", 4);
    reserve.WriteChild(parent);
    const XmlElement saved = parent.GetChild("reserves");
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved.CountChildren("entry"), 2);
    // Entries are written in the order they were added. A number of 1 is left out because an entry
    // read without one gets 1, so the trooper survives the round trip; the turret's 4 has to be
    // written.
    EXPECT_FALSE(saved.GetChild("entry").GetChild("number"));
    EXPECT_TRUE(saved.GetChild("entry", 1).GetChild("number"));

    ReserveData loaded;
    loaded.ReadChild("reserves", parent);
    ASSERT_EQ(loaded.GetUnits().size(), 2u);
    EXPECT_EQ(loaded.FindUnit(MobileType_Person, "trooper")->m_number, 1);
    EXPECT_EQ(loaded.FindUnit(MobileType_Turret, "T")->m_number, 4);

    // A parent without the child, and a reserves element without entries,
    // leave the reserve as it is; entries replace it.
    loaded.ReadChild("reserves", ParseElement("<colony/>"));
    loaded.LoadXML(ParseElement("<reserves/>"));
    EXPECT_EQ(loaded.GetUnits().size(), 2u);
    // The single entry replaces both earlier ones instead of joining them, and having no number it
    // reads as 1.
    loaded.ReadChild("", ParseElement("<reserves><entry><type>Flier</type><template>F</template></entry></reserves>"));
    ASSERT_EQ(loaded.GetUnits().size(), 1u);
    EXPECT_EQ(loaded.FindUnit(MobileType_Flier, "F")->m_number, 1);
    EXPECT_EQ(NewAsserts(), 0);
}

TEST_F(ColonyReserves, AnEntryOfAnUnknownKindIsReportedWhenCountedAndCountsNothing)
{
    ReserveData reserve;
    reserve.LoadXML(
        ParseElement("<reserves><entry><type>Spaceship</type><template>X</template></entry>"
                     "<entry><type>Ship</type><template>S</template><number>3</number></entry></reserves>"));
    // Loading may assert more than once for the unknown kind, so the count is taken afresh here
    // and the counting below must add exactly one.
    const int afterLoad = NewAsserts();
    EXPECT_GE(afterLoad, 1);
    // Counting ships passes over the unknown entry as well, which raises the report, and still
    // reaches the 3 ships behind it.
    EXPECT_EQ(reserve.GetNumShips(), 3);
    EXPECT_EQ(NewAsserts(), afterLoad + 1);
    EXPECT_NE(world.LogText().find("is no unit a reserve holds"), std::string::npos);
}

TEST_F(ColonyReserves, AColonysListsRefuseDuplicatesAndAbsencesAndCountTheirReserve)
{
    // Ids come from a counter shared by all colonies, so the test reads the next one to be handed
    // out instead of assuming a number.
    const int first = Colony::GetIds().GetSaved();
    Colony colony(900, Faction_Zid, "Gema");
    Colony next(901, Faction_Zid, "Pyxis");
    EXPECT_EQ(colony.GetId(), first);
    EXPECT_EQ(next.GetId(), first + 1);

    colony.AddTroop(10);
    colony.AddTroop(10);
    EXPECT_EQ(NewAsserts(), 1);
    colony.AddTroop(11);
    // Turret 12 is not in the list yet: removing it asserts and changes nothing, and adding it
    // afterwards works normally.
    colony.RemoveTurret(12);
    EXPECT_EQ(NewAsserts(), 2);
    colony.AddTurret(12);
    colony.AddMech(13);
    colony.AddFlier(14);
    colony.AddBuilding(15);
    colony.GetReserves().AddUnits(MobileType_Person, "trooper", 3);
    colony.GetReserves().AddUnits(MobileType_Person, "walker", 1);
    colony.GetReserves().AddUnits(MobileType_Turret, "T", 2);
    colony.GetReserves().AddUnits(MobileType_Flier, "F", 4);
    colony.GetReserves().AddUnits(MobileType_Building, "B", 1);
    const struct
    {
        const char* list;
        int placed, withReserves;
    } cases[] = {
        {"troops", colony.CountTroops(false), colony.CountTroops(true)},
        {"turrets", colony.CountTurrets(false), colony.CountTurrets(true)},
        {"mechs", colony.CountMechs(false), colony.CountMechs(true)},
        {"fliers", colony.CountFliers(false), colony.CountFliers(true)},
        {"buildings", colony.CountBuildings(false), colony.CountBuildings(true)},
    };
    // Each pair is the placed units, then the same with reserves. Troops 10 and 11 give 2, and 3
    // troopers in reserve make 5; the walker in reserve goes to the mechs, 1 + 1, and not to the
    // troops.
    const int expected[][2] = {{2, 5}, {1, 3}, {1, 2}, {1, 5}, {1, 2}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(cases[i].placed, expected[i][0]) << cases[i].list;
        EXPECT_EQ(cases[i].withReserves, expected[i][1]) << cases[i].list;
    }
    // One removal must leave only 11, which also shows that the refused second addition did not
    // store 10 twice.
    colony.RemoveTroop(10);
    EXPECT_EQ(colony.GetTroops(), std::vector<MID>{11});
    EXPECT_EQ(NewAsserts(), 2);
}

TEST_F(ColonyReserves, AFreshColonySavesOnlyItsRequiredKeysAndReadsBackItsDefaults)
{
    Colony colony(900, Faction_Ostravine, "Gema");
    colony.SetTimeColonized(12.0f);
    const XmlElement saved = colony.SaveXML("colony");
    // The exact count together with the five names below shows that no optional key is written
    // while its value is still the default.
    EXPECT_EQ(saved.CountAllChildren(), 5);
    for (const char* key : {"colony_id", "faction", "planet_mid", "planet_name", "time_colonized"})
        EXPECT_TRUE(saved.GetChild(key)) << key;

    // A troop, a reserve and the auto-build flag now differ from their defaults, so the second
    // save has to carry them.
    colony.AddTroop(44);
    colony.GetReserves().AddUnits(MobileType_Turret, "T", 2);
    colony.SetAutoBuild(true);
    Colony loaded;
    // The loaded colony takes the saved id, although the original still exists with the same one.
    loaded.LoadXML(colony.SaveXML("colony"));
    EXPECT_EQ(loaded.GetId(), colony.GetId());
    EXPECT_EQ(loaded.GetFaction(), Faction_Ostravine);
    EXPECT_EQ(loaded.GetPlanetName(), "Gema");
    EXPECT_EQ(loaded.GetTroops(), std::vector<MID>{44});
    EXPECT_EQ(loaded.GetReserves().GetNumTurrets(), 2);
    EXPECT_TRUE(loaded.IsAutoBuild());
    // The values from here on were never set, so they must come back as the defaults: -1 for the
    // two times and 0 for the counter.
    EXPECT_EQ(loaded.GetTimeLastBuildingDestroyed(), -1.0f);
    EXPECT_EQ(loaded.GetTimeLastSpawnFlier(), -1.0f);
    EXPECT_EQ(loaded.GetPseudoRandomIntCounter(), 0);
    EXPECT_EQ(NewAsserts(), 0);
}
}
