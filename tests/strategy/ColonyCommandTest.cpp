// The colony commands: founding a colony on a free planet, and ordering
// troops, turrets, fliers, mechs and buildings for it within its limits.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fleets/NewColonyNewsItem.h"
#include "fleets/NewsSystem.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "objects/Building.h"
#include "objects/BuildingFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "story/IntroSystem.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/CommandTestWorld.h"
#include "strategy/Faction.h"
#include "strategy/StrategySystem.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"

using commandtest::CommandTestWorld;

namespace
{
// StandTroops writes this number out again in its XML, so both must change together.
constexpr MID kColonyPlanet = 1201;

// gtest builds a new fixture for each test, which starts with one unowned planet and a rich
// Ostravine but no colony. A test that needs the colony calls Colonize first.
class ColonyCommands : public ::testing::Test
{
protected:
    ColonyCommands()
    {
        planet = game.AddPlanet(kColonyPlanet, "Velmora Prime", "Velmora");
        game.SetResources(Faction_Ostravine, 100000);
    }

    static CommandSystem* System() { return CommandSystem::Get(); }
    // Looked up anew on each call, so it follows the current state and is null until the planet is
    // colonized. Reserve and StandTroops use the result unchecked and need the colony to exist.
    static Colony* TheColony() { return ColonySystem::Get()->GetColonyOnPlanet(kColonyPlanet); }
    // The colony's planet gives the order; "" when it was carried out.
    std::string Order(int command, bool checkOnly = false) const
    {
        // ExecuteCommand answers with a bool and puts the reason for a refusal into message.
        // Folding both into one string lets a test compare an outcome with the exact localized
        // text.
        std::string message;
        return System()->ExecuteCommand(Faction_Ostravine, kColonyPlanet, command, message, checkOnly) ? "" : message;
    }
    // Unlike Order, this passes 0 as the ordering planet and names the planet as the target, since
    // there is no colony yet to give the order. The faction is a parameter so that rivals can try
    // as well.
    std::string Colonize(int faction, MID target) const
    {
        std::string message;
        return System()->ExecuteCommand(faction, 0, Command_ColonizePlanet, message, false, target) ? "" : message;
    }
    const Faction* Ostravine() const { return FactionSystem::Get()->GetFaction(Faction_Ostravine); }
    // Units of a kind and template held in the colony's reserve.
    void Reserve(int type, const std::string& templateName, int number) const
    {
        // Goes straight to the reserve without ExecuteCommand, so nothing is paid and no limit is
        // asked.
        TheColony()->GetReserves().AddUnits(type, templateName, number);
    }
    // The colony's troops standing on its landscape.
    void StandTroops(int count) const
    {
        // The troops are ids only, from 5000 upwards; no person is created for them. The limit
        // counts the colony's list, so ids are enough.
        std::string troops;
        for (int i = 0; i < count; ++i)
            troops += "<troop_mid>" + std::to_string(5000 + i) + "</troop_mid>";
        // Reloads the existing colony in place. Its own id is written back and the other fields
        // repeat what founding gave it, so that only the troop list is meant to differ.
        TheColony()->LoadXML(scenetest::Parse("<colony><colony_id>" + std::to_string(TheColony()->GetId()) +
                                              "</colony_id><faction>Ostravine</faction><planet_mid>1201</planet_mid>"
                                              "<planet_name>Velmora Prime</planet_name>" +
                                              troops + "<time_colonized>0</time_colonized></colony>"));
    }

    CommandTestWorld game;
    Planet* planet = nullptr;
};
}

TEST_F(ColonyCommands, AFreePlanetIsColonizedWithABarracksAndAnExtractor)
{
    // The faction gets exactly the price. A final stock of 0 then shows that the price was taken
    // once and that the two starting buildings cost nothing extra.
    const int cost = System()->GetCommandCost(Command_ColonizePlanet);
    game.SetResources(Faction_Ostravine, cost);
    // Asserts() is a running count of reported errors, so tests compare it with an earlier reading
    // instead of with zero.
    const int asserts = game.Asserts();
    EXPECT_EQ(Colonize(Faction_Ostravine, kColonyPlanet), "");
    EXPECT_EQ(game.Asserts(), asserts);
    ASSERT_NE(TheColony(), nullptr);
    EXPECT_EQ(TheColony()->GetFaction(), Faction_Ostravine);
    EXPECT_EQ(planet->GetFaction(), Faction_Ostravine);
    EXPECT_TRUE(TheColony()->HasBuilding(Building_Barracks));
    EXPECT_TRUE(TheColony()->HasBuilding(Building_Extractor));
    EXPECT_FALSE(TheColony()->HasBuilding(Building_Refinery));
    EXPECT_EQ(game.Resources(Faction_Ostravine)->GetBuiltBuildings(), 2);
    EXPECT_EQ(game.Resources(Faction_Ostravine)->GetResources(), 0);

    // The galaxy hears of the new colony.
    ASSERT_EQ(NewsSystem::Get()->GetNewsCount(), 1);
    // The cast gives null for an item of another class, and the ASSERT below ends the test before
    // it is dereferenced.
    const auto* news = dynamic_cast<const NewColonyNewsItem*>(NewsSystem::Get()->FindNewsOfType(NewsType_NewColony));
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->GetColonyPlanetMID(), kColonyPlanet);
    EXPECT_EQ(news->GetFaction(), Faction_Ostravine);
    EXPECT_EQ(news->GetTitle(), CommandTestWorld::Text("NEWS_TITLE_NEW_COLONY"));
    EXPECT_EQ(news->GetViewPlanet(), "Velmora Prime");
    EXPECT_NE(news->GetSummary().find("Velmora Prime"), std::string::npos) << news->GetSummary();

    // A refused colony is no news.
    game.SetResources(Faction_Ostravine, cost);
    // The price is in stock again, so the refusal comes from the planet being taken and not from
    // missing resources.
    EXPECT_EQ(Colonize(Faction_Ostravine, kColonyPlanet),
              CommandTestWorld::Text("PLANET_ALREADY_COLONIZED", "Velmora Prime"));
    EXPECT_EQ(NewsSystem::Get()->GetNewsCount(), 1);
}

TEST_F(ColonyCommands, APlanetThatIsOwnedFarAwayOrBeingInvadedIsNotColonized)
{
    // Each extra planet has its own obstacle: Kesh belongs to Zid, Tarn is free but about to be
    // invaded, and Outer Rim lies in another galaxy.
    game.AddPlanet(1202, "Kesh", "Velmora", Ogre::Vector3(0, 0, 900000), "Zid");
    game.AddPlanet(1203, "Tarn", "Velmora", Ogre::Vector3(0, 0, 1800000));
    game.AddPlanet(1204, "Outer Rim", "Far Shore");
    auto invasion = std::make_unique<Mission>(MissionType_Invasion, Faction_Ostravine);
    // The target is set before the mission is moved into MissionSystem, because the local pointer
    // is empty afterwards.
    invasion->SetTargetPlanet(1203, "Tarn");
    MissionSystem::Get()->RegisterMission(std::move(invasion));
    // This founding must succeed, as it sets up the "its own" case in the table.
    EXPECT_EQ(Colonize(Faction_Ostravine, kColonyPlanet), "");
    const struct
    {
        const char* what;
        MID planet;
        std::string refusal;
    } cases[] = {
        {"another faction's", 1202, CommandTestWorld::Text("PLANET_ALREADY_COLONIZED", "Kesh")},
        {"its own", kColonyPlanet, CommandTestWorld::Text("PLANET_ALREADY_COLONIZED", "Velmora Prime")},
        {"the player's invasion target", 1203, CommandTestWorld::Text("PLANET_CURRENT_INVASION", "Tarn")},
        {"in another galaxy", 1204, CommandTestWorld::Text("NO_BUILD_IN_DISTANT_GALAXY")},
    };
    // Read after the founding above, so its price does not disturb the comparison in the loop.
    const int stock = game.Resources(Faction_Ostravine)->GetResources();
    const int asserts = game.Asserts();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Colonize(Faction_Ostravine, c.planet), c.refusal);
        EXPECT_EQ(game.Resources(Faction_Ostravine)->GetResources(), stock);
    }
    // A refusal is a normal answer to the player, so none of the four may be reported as an error.
    EXPECT_EQ(game.Asserts(), asserts);
    EXPECT_EQ(ColonySystem::Get()->GetColonyOnPlanet(1203), nullptr);
    // A defeated faction founds nothing.
    StrategySystem::Get()->DefeatFaction(Faction_Zid);
    // Zid gets ample funds so that its defeat, not an empty stock, is what stops it.
    game.SetResources(Faction_Zid, 100000);
    EXPECT_EQ(Colonize(Faction_Zid, 1203), CommandTestWorld::Text("CANNOT_BUILD_COLONY_FACTION_DEFEATED"));
}

TEST_F(ColonyCommands, UnitsAreCountedStandingAndInReserveAgainstTheColonysLimits)
{
    EXPECT_EQ(Colonize(Faction_Ostravine, kColonyPlanet), "");
    const std::string troop = Ostravine()->GetNewTroopTemplate();
    // 19 in all: one more; 19 standing and one in reserve: full.
    StandTroops(19);
    EXPECT_EQ(Order(Command_Colony_BuildTroop), "");
    // The new troop waits in the reserve because the landscape is not entered here. The refused
    // second order must leave this count at 1.
    EXPECT_EQ(TheColony()->GetReserves().GetNumTroops(), 1);
    EXPECT_EQ(Order(Command_Colony_BuildTroop), CommandTestWorld::Text("COLONY_NO_MORE_TROOPS"));
    EXPECT_EQ(TheColony()->GetReserves().GetNumTroops(), 1);

    // No turret factory: no turret, and no error reported.
    const int asserts = game.Asserts();
    EXPECT_EQ(Order(Command_Colony_BuildTurret), CommandTestWorld::Text("COMMAND_SYS_ERROR"));
    EXPECT_EQ(game.Asserts(), asserts);
    // Turrets need the factory first. After that the orders for i = 0 to 4 pass and the sixth is
    // refused, so the limit is five.
    EXPECT_EQ(Order(Command_Colony_BuildTurretFactory), "");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Order(Command_Colony_BuildTurret), "") << i;
    EXPECT_EQ(Order(Command_Colony_BuildTurret), CommandTestWorld::Text("COLONY_NO_MORE_TURRETS"));

    // The only mech waits in reserve: the colony holds no second.
    EXPECT_EQ(Order(Command_Colony_BuildMechFactory), "");
    // The factory stands already, so the refusal names the limit. Placing the mech by hand shows
    // that a reserve unit alone fills it.
    Reserve(MobileType_Person, Ostravine()->GetNewMechTemplate(), 1);
    EXPECT_EQ(Order(Command_Colony_BuildMech), CommandTestWorld::Text("COLONY_NO_MORE_MECHS"));
    EXPECT_EQ(TheColony()->GetReserves().GetNumMechs(), 1);
}

TEST_F(ColonyCommands, ABuildingIsBuiltOnceAlsoWhenTheFirstIsHeldInReserve)
{
    EXPECT_EQ(Colonize(Faction_Ostravine, kColonyPlanet), "");
    Reserve(MobileType_Building, Ostravine()->GetBuildingTemplate(Building_Refinery), 1);
    // Read after the refinery was put in the reserve by hand. Of the three orders below only the
    // observatory succeeds, hence built + 1; the barracks dates from the founding.
    const int built = game.Resources(Faction_Ostravine)->GetBuiltBuildings();
    EXPECT_EQ(Order(Command_Colony_BuildRefinery), CommandTestWorld::Text("COLONY_ALREADY_HAS_BUILDING"));
    EXPECT_EQ(Order(Command_Colony_BuildBarracks), CommandTestWorld::Text("COLONY_ALREADY_HAS_BUILDING"));
    EXPECT_EQ(Order(Command_Colony_BuildObservatory), "");
    EXPECT_TRUE(TheColony()->HasBuilding(Building_Observatory));
    EXPECT_EQ(game.Resources(Faction_Ostravine)->GetBuiltBuildings(), built + 1);
}

TEST_F(ColonyCommands, NothingIsOrderedForAPlanetWhereInvadersHaveLanded)
{
    EXPECT_EQ(Colonize(Faction_Ostravine, kColonyPlanet), "");
    EXPECT_EQ(Order(Command_Colony_BuildTurretFactory), "");
    DropShipSystem* dropShips = DropShipSystem::Get();
    // Creating a force returns an id, which is then exchanged for the object itself.
    TroopInvasionForce* force = dropShips->GetTroopInvasionForce(dropShips->CreateTroopInvasionForce(900, Faction_Zid));
    force->SetTarget(kColonyPlanet, Faction_Ostravine);
    // A disembark time of 3 marks the invaders as landed; the negative one set further down marks
    // them as gone.
    force->SetDisembarkTime(3.0f);
    const int stock = game.Resources(Faction_Ostravine)->GetResources();
    for (int command : {Command_Colony_BuildTroop, Command_Colony_BuildTurret, Command_Colony_BuildAirSupport})
    {
        // The check-only call and the real order must give the same refusal, and neither may touch
        // the stock.
        EXPECT_EQ(Order(command, true), CommandTestWorld::Text("NO_BUILD_INVADED_PLANET")) << command;
        EXPECT_EQ(Order(command), CommandTestWorld::Text("NO_BUILD_INVADED_PLANET")) << command;
    }
    EXPECT_EQ(game.Resources(Faction_Ostravine)->GetResources(), stock);
    // Once they have left, building goes on.
    force->SetDisembarkTime(-1.0f);
    EXPECT_EQ(Order(Command_Colony_BuildTroop), "");
}

// A colony has a building when its reserve holds the faction's template of
// that kind, or when one of its buildings stands on the planet's landscape;
// a building of its list that is not there is reported and passed over.
TEST_F(ColonyCommands, AColonyFindsItsBuildingsInItsReserveOrStandingOnItsLandscape)
{
    EXPECT_EQ(Colonize(Faction_Ostravine, kColonyPlanet), "");
    BuildingFactory::Get()->LoadXML(XML::OpenDocument(commandtest::kSheets + "building.xml", "buildings"));
    Building* refinery = BuildingFactory::Get()->Instantiate(Ostravine()->GetBuildingTemplate(Building_Refinery));
    ASSERT_NE(refinery, nullptr);
    // The refinery now stands on the right landscape, yet the colony does not count it until
    // AddBuilding puts its MID on the colony's list.
    SceneSystem::Get()->EnterScene(refinery, UniverseSystem::Get()->GetLandscape("Velmora Prime", false),
                                   Ogre::Vector3::ZERO);
    const int asserts = game.Asserts();
    EXPECT_FALSE(TheColony()->HasBuilding(Building_Refinery)) << "not the colony's";
    TheColony()->AddBuilding(refinery->GetMID());
    EXPECT_TRUE(TheColony()->HasBuilding(Building_Refinery));
    EXPECT_TRUE(TheColony()->HasBuilding(Building_Extractor)) << "in the reserve";
    EXPECT_EQ(game.Asserts(), asserts);
    // No object has this MID. Looking for an observatory runs through the whole list, passes the
    // refinery, and reports the missing entry once, hence asserts + 1.
    TheColony()->AddBuilding(99999);
    EXPECT_FALSE(TheColony()->HasBuilding(Building_Observatory));
    EXPECT_EQ(game.Asserts(), asserts + 1);
    // Takes the dangling id off again so that no later search reports it.
    TheColony()->RemoveBuilding(99999);
}

// Colonies founded for the player's faction while he commands it count
// towards his builder's accomplishment; those of other factions, or of his
// own before he commands it, do not.
TEST_F(ColonyCommands, OnlyTheCommandersOwnColoniesCountForHisAccomplishment)
{
    game.AddPlanet(1202, "Kesh", "Velmora", Ogre::Vector3(0, 0, 900000));
    game.AddPlanet(1203, "Tarn", "Velmora", Ogre::Vector3(0, 0, 1800000));
    // The fixture funds only Ostravine, and Zid must be able to pay for Kesh.
    game.SetResources(Faction_Zid, 100000);
    Person* player = PersonFactory::Get()->InstantiateNamed("ostravine troop", "Player", -1);
    ASSERT_NE(player, nullptr);
    player->SetFaction(Faction_Ostravine);
    // Rank 7 is one short of commander; the test raises it to 8 between foundings.
    player->GetRankData()->SetRank(7);
    IntroSystem::Get()->SetPlayerMID(player->GetMID());
    // Reads the counter from the saved state. An absent element counts as "0".
    const auto built = [] {
        const XmlElement saved = AccomplishmentsSystem::Get()->SaveState();
        const XmlElement count = saved.GetChild("m_nColonyBuilt");
        std::string text = "0";
        if (count)
            count.GetText(text);
        return text;
    };
    EXPECT_EQ(Colonize(Faction_Ostravine, kColonyPlanet), "");
    EXPECT_EQ(built(), "0") << "not yet a commander";
    player->GetRankData()->SetRank(8);
    EXPECT_EQ(Colonize(Faction_Zid, 1202), "");
    EXPECT_EQ(built(), "0") << "another faction's";
    // The third founding is the first to meet both conditions, the player's faction and rank 8.
    // The result is 1, so the colony founded at rank 7 is not added afterwards.
    EXPECT_EQ(Colonize(Faction_Ostravine, 1203), "");
    EXPECT_EQ(built(), "1");
    // IntroSystem is shared, so the player's MID is cleared before the test ends.
    IntroSystem::Get()->SetPlayerMID(0);
}
