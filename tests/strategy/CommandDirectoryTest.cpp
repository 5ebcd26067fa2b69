// The commands a faction can give, from command.xml: who gives each, what
// it costs, which may become the player's mission, and what a building
// command builds.
#include <gtest/gtest.h>

#include <string>

#include "strategy/CommandDesc.h"
#include "strategy/CommandDirectory.h"
#include "strategy/Faction.h"
#include "support/ObjectWorld.h"
#include "support/TestSupport.h"

namespace
{
const std::string kCommandSheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";

// The extra text is pasted unescaped after the cost, so it must be complete child elements such as
// a generate_mission flag. Left empty, the command simply lacks them.
std::string CommandXml(const std::string& type, const std::string& unit, int cost, const std::string& extra = "")
{
    return "<command><type>" + type + "</type><command_unit_type>" + unit + "</command_unit_type><resource_cost>" +
           std::to_string(cost) + "</resource_cost>" + extra + "</command>";
}
}

TEST(CommandDirectory, TheGameFileDescribesEveryCommandAndOnlyAttacksBecomeMissions)
{
    ObjectWorld world;
    // Counted before the load, so the final comparison covers asserts raised by reading the sheet
    // as well as by the lookups.
    const int asserts = world.Asserts();
    CommandDirectory::Get()->LoadXML(XML::OpenDocument(kCommandSheets + "command.xml", "command_list"));
    // The loop relies on the command ids running without gaps from the first to the last name
    // here. A command numbered after the observatory would go unchecked until the end of the range
    // is moved.
    for (int type = Command_ColonizePlanet; type <= Command_Colony_BuildObservatory; ++type)
    {
        SCOPED_TRACE(CommandDesc::TypeNames[type]);
        const CommandDesc* desc = CommandDirectory::Get()->GetCommandDesc(type);
        // An ASSERT rather than an EXPECT, because the next lines use the pointer.
        ASSERT_NE(desc, nullptr);
        EXPECT_GT(desc->GetResourceCost(), 0);
        EXPECT_EQ(desc->GetGenerateMission(),
                  type == Command_Station_LaunchFleet || type == Command_Station_InvadePlanet);
        // The expected unit kind follows from the id's range: up to BuildStation none, then ships
        // up to Station_BuildBattleShip, then planets. A command inserted in the wrong range fails
        // here.
        const int unit = type <= Command_BuildStation              ? MobileType_None
                         : type <= Command_Station_BuildBattleShip ? MobileType_Ship
                                                                   : MobileType_Planet;
        EXPECT_EQ(desc->GetCommandUnitType(), unit);
    }
    EXPECT_EQ(world.Asserts(), asserts);
}

TEST(CommandDirectory, EachBuildingCommandBuildsItsOwnKind)
{
    // The last two rows cover commands that build something other than a colony building, a troop
    // and a station, which must yield Building_None.
    const struct
    {
        int command;
        int building;
    } cases[] = {
        {Command_Colony_BuildExtractor, Building_Extractor},
        {Command_Colony_BuildRefinery, Building_Refinery},
        {Command_Colony_BuildBarracks, Building_Barracks},
        {Command_Colony_BuildTurretFactory, Building_TurretFactory},
        {Command_Colony_BuildAirSupport, Building_AirSupport},
        {Command_Colony_BuildMechFactory, Building_MechFactory},
        // Numbered after the mech factory, yet the third kind.
        {Command_Colony_BuildObservatory, Building_Observatory},
        {Command_Colony_BuildTroop, Building_None},
        {Command_BuildStation, Building_None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetCommandBuildingType(c.command), c.building) << CommandDesc::TypeNames[c.command];
}

TEST(CommandDirectory, AMissingCommandIsNullAndADuplicateKeepsTheLaterWithALogLine)
{
    ObjectWorld world;
    int asserts = world.Asserts();
    // Station_BuildShip stands twice, at 60 and then 75, with another command between them, so the
    // duplicate is found by its type and not by being adjacent.
    CommandDirectory::Get()->LoadXML(
        ParseElement("<command_list>" + CommandXml("Station_BuildShip", "Ship", 60) +
                     CommandXml("Station_LaunchFleet", "Ship", 100, "<generate_mission>true</generate_mission>") +
                     CommandXml("Station_BuildShip", "Ship", 75) + CommandXml("Colony_BuildTroop", "Planet", 20) +
                     "</command_list>"));
    EXPECT_EQ(world.Asserts(), asserts + 1);
    EXPECT_NE(world.LogText().find("the command Station_BuildShip is described twice; the later one is kept"),
              std::string::npos);
    const CommandDirectory* commands = CommandDirectory::Get();
    EXPECT_EQ(commands->GetCommandDesc(Command_Station_BuildShip)->GetResourceCost(), 75);
    // Neither entry for this command has a generate_mission element, so the flag must read false
    // although its neighbour in the list sets it.
    EXPECT_FALSE(commands->GetCommandDesc(Command_Station_BuildShip)->GetGenerateMission());
    EXPECT_TRUE(commands->GetCommandDesc(Command_Station_LaunchFleet)->GetGenerateMission());
    EXPECT_EQ(commands->GetCommandDesc(Command_Colony_BuildTroop)->GetCommandUnitType(), MobileType_Planet);
    // Counted afresh, since the duplicate above has already raised one assert and the missing
    // command must add exactly one more.
    asserts = world.Asserts();
    EXPECT_EQ(commands->GetCommandDesc(Command_Station_BuildBattleShip), nullptr);
    EXPECT_EQ(world.Asserts(), asserts + 1);
}
