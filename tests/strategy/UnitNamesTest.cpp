// The names a faction gives its new units, from the patterns of faction.xml,
// and a faction record whose rank table is not whole.
#include <gtest/gtest.h>

#include <string>

#include "core/TextDirectory.h"
#include "missions/RankEntry.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/TestSupport.h"

namespace
{
// Checks how unit names are made from a faction's patterns, first with the game's sheets and then
// with small records built by FactionXml. The real sheets need both the factions and the English
// texts loaded, since rank titles are text ids. The built records bring out the failures: a
// pattern without its variable, no faction, a rank beyond the table and a table that is too short.
const std::string kNameSheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";

// A faction record whose station pattern is given and with that many ranks.
std::string FactionXml(const std::string& stationName, int ranks)
{
    // The pattern goes into the XML as it stands, so it must not contain markup characters.
    std::string xml = "<faction><name>Zid</name><race>None</race><faction_imageset_name>zid</faction_imageset_name>"
                      "<new_station_name>" +
                      stationName + "</new_station_name>";
    // Ranks are numbered from 1, with titles T1, T2 and so on, so an entry read back shows which
    // number it had.
    for (int i = 1; i <= ranks; ++i)
        xml += "<rank_entry><number>" + std::to_string(i) + "</number><title>T" + std::to_string(i) +
               "</title></rank_entry>";
    return xml + "</faction>";
}
}

TEST(UnitNames, EachUnitIsNamedByItsFactionsPattern)
{
    ObjectWorld world;
    FactionSystem::Get()->LoadFactions(XML::OpenDocument(kNameSheets + "faction.xml", "factions"));
    TextDirectory::Get()->LoadXML(XML::OpenDocument(kNameSheets + "english_loc.xml", "text"));
    const Faction* ostravine = FactionSystem::Get()->GetFaction(Faction_Ostravine);
    ASSERT_NE(ostravine, nullptr);
    // Taken after both sheets are loaded, so that only the naming calls are measured.
    const int asserts = world.Asserts();
    EXPECT_EQ(CommandSystem::FormatStationName(ostravine, "Kesh"), "Kesh Station");
    EXPECT_EQ(CommandSystem::FormatUpgradedShipName(ostravine, "Kesh", 3), "Kesh Guard Mk 3");
    // This pattern is filled with the ship's name, here the result of the line before, and not
    // with the planet's.
    EXPECT_EQ(CommandSystem::FormatShipName(ostravine, "Kesh Guard Mk 3"), "Kesh Guard Mk 3 Pilot");
    EXPECT_EQ(CommandSystem::FormatBaseName(ostravine, "Kesh"), "Kesh Lander");
    EXPECT_EQ(CommandSystem::FormatBattleshipName(ostravine, "Kesh"), "Kesh Dreadnought");
    EXPECT_EQ(CommandSystem::GetNewTurretName(ostravine, "Kesh"), "Kesh Turret");
    EXPECT_EQ(CommandSystem::GetNewMechName(ostravine, "Kesh"), "Kesh Mech");
    // A troop is named by his rank's title in words, not by the title's text id.
    EXPECT_EQ(CommandSystem::FormatRankTitle(ostravine, 3), "Lieutenant");
    EXPECT_EQ(world.Asserts(), asserts);
    // Every faction's localised patterns are texts of the game.
    for (int faction = Faction_DadeRuvizuz; faction <= Faction_ZozarOvizo; ++faction)
        for (int name = 0; name < Faction::UnitName_Count; ++name)
            EXPECT_FALSE(FactionSystem::Get()->GetFaction(faction)->GetUnitNameTemplateLoc(name).empty());
}

TEST(UnitNames, APatternWithoutItsVariableOrAMissingRankKeepsThePatternWithAnAssertion)
{
    ObjectWorld world;
    Faction record;
    // All eight ranks are given, so the missing variable is the only thing wrong with this record.
    record.LoadXML(ParseElement(FactionXml("Harbour", 8)));
    int asserts = world.Asserts();
    EXPECT_EQ(CommandSystem::FormatStationName(&record, "Kesh"), "Harbour");
    EXPECT_EQ(world.Asserts(), asserts + 1);
    // Counted afresh before each call, so every failure must add exactly one assertion of its own.
    asserts = world.Asserts();
    EXPECT_EQ(CommandSystem::FormatStationName(nullptr, "Kesh"), "");
    EXPECT_EQ(world.Asserts(), asserts + 1);
    asserts = world.Asserts();
    EXPECT_EQ(CommandSystem::FormatRankTitle(&record, 9), record.GetUnitNameTemplate(Faction::UnitName_Troop));
    EXPECT_EQ(world.Asserts(), asserts + 1);
}

TEST(UnitNames, ARankTableThatIsNotWholeIsReportedAndKeptAsRead)
{
    ObjectWorld world;
    Faction record;
    record.LoadXML(ParseElement(FactionXml("$PLANET$ Hold", 7)));
    EXPECT_NE(world.LogText().find("faction.xml: Zid has 7 rank_entry elements, not 8"), std::string::npos);
    EXPECT_EQ(record.GetRankEntries().size(), 7u);
    // Looked up by rank number, not by index: 7 is the last entry read, and 8 gives null.
    EXPECT_EQ(record.GetRankEntry(7)->m_title, "T7");
    EXPECT_EQ(record.GetRankEntry(8), nullptr);
    Faction whole;
    whole.LoadXML(ParseElement(FactionXml("$PLANET$ Hold", 8)));
    // The log still holds the first record's message, but that one says "has 7", so only a
    // complaint about the whole table could match.
    EXPECT_EQ(world.LogText().find("has 8 rank_entry"), std::string::npos);
}
