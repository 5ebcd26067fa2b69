// A faction's turn: its goal lists kept up with its planets and stations,
// the scores of the colony and faction goals, the budget that holds back
// the resources of twenty ships, and the order in which the best goals are
// carried out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "fleets/BattleSimSystem.h"
#include "fleets/NewTechNewsItem.h"
#include "fleets/NewsSystem.h"
#include "fleets/PlanetBattleNewsItem.h"
#include "fleets/SpaceBattleNewsItem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "story/IntroSystem.h"

#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/CommandTestWorld.h"
#include "strategy/Faction.h"
#include "strategy/FactionGoalList.h"
#include "strategy/GoalDirectory.h"
#include "strategy/StrategySystem.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"

using commandtest::CommandTestWorld;

namespace
{
constexpr MID kHome = 1401;
constexpr MID kKesh = 1402;
constexpr MID kTarn = 1403;

// Velmora Prime, an Ostravine colony, and two free resource planets of the
// home galaxy: Kesh (resource level 2) and Tarn (level 3).
class FactionTurn : public ::testing::Test
{
protected:
    FactionTurn()
    {
        GoalDirectory::Get()->LoadXML(XML::OpenDocument(commandtest::kSheets + "goal.xml", "goal_list"));
        home = AddResourcePlanet(kHome, "Velmora Prime", 5.0f, Ogre::Vector3(0, 0, -200000));
        colony = ColonySystem::Get()->CreateColony(home, Faction_Ostravine);
        AddResourcePlanet(kKesh, "Kesh", 5.0f, Ogre::Vector3(200000, 0, 0));
        AddResourcePlanet(kTarn, "Tarn", 8.0f, Ogre::Vector3(-200000, 0, 0));
        game.SetResources(Faction_Ostravine, 100000);
    }
    ~FactionTurn() override { ColonySystem::Get()->ResetState(); }

    Planet* AddResourcePlanet(MID mid, const std::string& name, float rate, const Ogre::Vector3& at)
    {
        auto* planet = new Planet();
        planet->LoadXML(scenetest::Parse(
            "<planet><MID>" + std::to_string(mid) + "</MID><name>" + name +
            "</name><faction>none</faction><planet_type>rocky</planet_type><planet_size_type>small planet"
            "</planet_size_type><space_material>none</space_material><galaxy_view_material>none"
            "</galaxy_view_material><resource_extraction_rate>" +
            std::to_string(rate) + "</resource_extraction_rate></planet>"));
        SceneSystem::Get()->EnterScene(planet, UniverseSystem::Get()->GetStellar("Velmora", false), at);
        UniverseSystem::Get()
            ->GetLandscape(name, false)
            ->LoadXML(scenetest::Parse(
                "<landscape><entrance_position>0 0 0</entrance_position><landing_position>0 0 0</landing_position>"
                "<resource_planet>true</resource_planet><depart_height_to_exit>800</depart_height_to_exit>"
                "<colony_center>0 0 0</colony_center></landscape>"));
        return planet;
    }
    // A unit or building kind held in the colony's reserve.
    void Reserve(int kind, const std::string& templateName, int number) const
    {
        colony->GetReserves().AddUnits(kind, templateName, number);
    }
    std::string Building(int type) const
    {
        return FactionSystem::Get()->GetFaction(Faction_Ostravine)->GetBuildingTemplate(type);
    }
    std::string Troop() const { return FactionSystem::Get()->GetFaction(Faction_Ostravine)->GetNewTroopTemplate(); }
    std::string Turret() const { return FactionSystem::Get()->GetFaction(Faction_Ostravine)->GetNewTurretTemplate(); }
    // The priority the goal of that kind gets on the turn of the faction
    // holding that many planets.
    int Score(int type, MID unit, size_t planets = 1, MID* target = nullptr, size_t stations = 0)
    {
        Goal goal(type, unit);
        std::vector<Mobile*> units(planets, home);
        std::vector<Mobile*> bases(stations, home);
        const int priority = StrategySystem::Get()->EvaluateGoal(Faction_Ostravine, goal, bases, units);
        if (target)
            *target = goal.GetTargetMID();
        return priority;
    }
    // A station ship of a faction in Velmora.
    void AddStation(MID mid, const std::string& faction)
    {
        auto* ship = new Ship();
        ship->LoadXML(scenetest::Parse("<ship><MID>" + std::to_string(mid) + "</MID><name>Station " +
                                       std::to_string(mid) + "</name><mesh>ShipFighter.mesh</mesh><faction>" + faction +
                                       "</faction><is_station>true</is_station></ship>"));
        SceneSystem::Get()->EnterScene(ship, UniverseSystem::Get()->GetStellar("Velmora", false),
                                       Ogre::Vector3(0, 0, 50000));
    }

    CommandTestWorld game;
    Planet* home = nullptr;
    Colony* colony = nullptr;
};
}

TEST_F(FactionTurn, ColonyGoalsScoreByWhatTheColonyHoldsAndLacks)
{
    Reserve(MobileType_Building, Building(Building_Barracks), 1);
    Reserve(MobileType_Building, Building(Building_TurretFactory), 1);
    const int asserts = game.Asserts();
    // Troops: the emptier the barracks, the more it wants them.
    EXPECT_EQ(Score(Goal_ColonyBuildTroop, kHome), 110);
    Reserve(MobileType_Person, Troop(), 10);
    EXPECT_EQ(Score(Goal_ColonyBuildTroop, kHome), 105);
    Reserve(MobileType_Person, Troop(), 10);
    EXPECT_EQ(Score(Goal_ColonyBuildTroop, kHome), 0) << "20 of 20";
    // Turrets: no more than three while the player's rank is below that.
    Reserve(MobileType_Turret, Turret(), 2);
    EXPECT_EQ(Score(Goal_ColonyBuildTurret, kHome), 106);
    Reserve(MobileType_Turret, Turret(), 1);
    EXPECT_EQ(Score(Goal_ColonyBuildTurret, kHome), 0);
    // Buildings: only those the colony lacks, barracks first.
    const struct
    {
        int goal;
        int score;
    } buildings[] = {{Goal_ColonyBuildBarracks, 0},     {Goal_ColonyBuildTurretFactory, 0},
                     {Goal_ColonyBuildExtractor, 80},   {Goal_ColonyBuildRefinery, 60},
                     {Goal_ColonyBuildObservatory, -1}, {Goal_ColonyBuildAirSupport, -1},
                     {Goal_ColonyBuildMechFactory, -1}, {Goal_ColonyBuildMech, -1}};
    for (const auto& b : buildings)
        EXPECT_EQ(Score(b.goal, kHome), b.score) << GoalTypeNames[b.goal];
    EXPECT_EQ(game.Asserts(), asserts);
    // A hostile station in the star system raises the colony's wish to
    // defend itself by twice the station.
    AddStation(1450, "Zid");
    EXPECT_EQ(Score(Goal_ColonyBuildExtractor, kHome), 80) << "no threat for a mine";
    EXPECT_EQ(Score(Goal_ColonyBuildTurret, kHome), 0);
    colony->GetReserves().TakeOneUnit(MobileType_Turret);
    EXPECT_EQ(Score(Goal_ColonyBuildTurret, kHome), 108);
}

TEST_F(FactionTurn, AFactionWantsColoniesTheFewerItHasAtTheRichestFreePlanet)
{
    const struct
    {
        size_t planets;
        int score;
    } holdings[] = {{0, 100}, {1, 75}, {2, 65}, {3, 60}, {4, 0}};
    for (const auto& h : holdings)
    {
        MID target = 0;
        EXPECT_EQ(Score(Goal_FactionColonizePlanet, 0, h.planets, &target), h.score) << h.planets;
        if (h.score > 0)
        {
            EXPECT_EQ(target, kTarn) << "the richer planet";
        }
    }
    // A colony lately destroyed there may be rebuilt only by its destroyer.
    Landscape* tarn = UniverseSystem::Get()->GetLandscape("Tarn", false);
    tarn->SetColonyDestroyed(TimeSystem::Get()->GetGameTime(), Faction_Zid);
    MID target = 0;
    EXPECT_EQ(Score(Goal_FactionColonizePlanet, 0, 0, &target), 100);
    EXPECT_EQ(target, kKesh);
    // Too poor to found a colony: the command's check refuses it.
    game.SetResources(Faction_Ostravine, 10);
    EXPECT_EQ(Score(Goal_FactionColonizePlanet, 0, 0), 0);
}

TEST_F(FactionTurn, AStationGoesWhereTheFactionHoldsMostAroundTheRichestPlanet)
{
    // Its own colony's planet (6, level 2, and twice its one planet in the
    // star system: 10) beats the richer free Tarn (1 + 3 + 2).
    StrategySystem* strategy = StrategySystem::Get();
    EXPECT_EQ(strategy->ScoreStationPlanet(Faction_Ostravine, home), 10);
    EXPECT_EQ(strategy->ScoreStationPlanet(Faction_Ostravine, UniverseSystem::Get()->GetMobile(kTarn)), 6);
    EXPECT_EQ(strategy->ScoreStationPlanet(Faction_Zid, home), 3) << "another faction's planet";
    const struct
    {
        size_t stations;
        int score;
    } holdings[] = {{0, 99}, {1, 74}, {3, 60}, {4, 0}};
    for (const auto& h : holdings)
    {
        MID target = 0;
        EXPECT_EQ(Score(Goal_FactionBuildStation, 0, 1, &target, h.stations), h.score) << h.stations;
        if (h.score > 0)
        {
            EXPECT_EQ(target, kHome);
        }
    }
}

TEST_F(FactionTurn, TheBudgetKeepsTheResourcesOfTwentyShipsAndStopsTheTurnAtTheFirstGoalItCannotPay)
{
    StrategySystem* strategy = StrategySystem::Get();
    CommandSystem* commands = CommandSystem::Get();
    const int reserve = strategy->GetShipReserve();
    EXPECT_EQ(reserve, 20 * commands->GetCommandCost(Command_Station_BuildShip));
    const int turret = commands->GetCommandCost(Command_Colony_BuildTurret);
    EXPECT_EQ(strategy->GetGoalCost(Goal_ColonyBuildTurret), turret);
    Reserve(MobileType_Building, Building(Building_TurretFactory), 1);
    FactionGoalList* goals = strategy->GetFactionGoalList(Faction_Ostravine);
    goals->AddGoal(Goal_ColonyBuildTurret, kHome).SetPriority(50);
    goals->AddGoal(Goal_ColonyBuildExtractor, kHome).SetPriority(40);
    for (const bool enough : {false, true})
    {
        game.SetResources(Faction_Ostravine, reserve + turret - (enough ? 0 : 10));
        EXPECT_EQ(strategy->CanAffordGoal(Faction_Ostravine, Goal_ColonyBuildTurret, reserve), enough);
        strategy->ExecuteFactionGoals(Faction_Ostravine);
        EXPECT_EQ(colony->CountTurrets(true), enough ? 1 : 0) << enough;
        // The extractor's cost would cut into the reserve: never built.
        EXPECT_FALSE(colony->HasBuilding(Building_Extractor)) << enough;
    }
    EXPECT_EQ(game.Resources(Faction_Ostravine)->GetResources(), reserve);
}

TEST_F(FactionTurn, GoalsAreCarriedOutHighestFirstAndEqualOnesInTheReverseOfTheirOrder)
{
    FactionGoalList* goals = StrategySystem::Get()->GetFactionGoalList(Faction_Zid);
    const struct
    {
        int priority;
        MID target;
    } listed[] = {{5, 1}, {7, 2}, {5, 3}, {0, 4}, {5, 5}};
    for (const auto& l : listed)
    {
        Goal& goal = goals->AddGoal(Goal_ColonyBuildExtractor, 0);
        goal.SetPriority(l.priority);
        goal.SetTargetMID(l.target);
    }
    // Zid has no resources: nothing is carried out, but the goals are
    // sorted.
    StrategySystem::Get()->ExecuteFactionGoals(Faction_Zid);
    std::vector<MID> order;
    for (const Goal& goal : goals->GetGoals())
        order.push_back(goal.GetTargetMID());
    EXPECT_EQ(order, (std::vector<MID>{2, 5, 3, 1, 4}));
}

TEST_F(FactionTurn, GoalListsFollowTheFactionsPlanetsAndStationsAndAreSaved)
{
    StrategySystem* strategy = StrategySystem::Get();
    strategy->RebuildAllGoals();
    for (int faction = Faction_DadeRuvizuz; faction <= Faction_ZozarOvizo; ++faction)
        EXPECT_EQ(strategy->GetFactionGoalList(faction)->GetGoals().size(), 4u) << faction;
    AddStation(1451, "Ostravine");
    std::vector<Mobile*> stations;
    std::vector<Mobile*> planets;
    CommandSystem::Get()->GetFactionCommandUnits(Faction_Ostravine, stations, planets);
    ASSERT_EQ(stations.size(), 1u);
    ASSERT_EQ(planets.size(), 1u);
    const int asserts = game.Asserts();
    strategy->EnsureCommandUnitGoals(Faction_Ostravine, stations, planets);
    strategy->EnsureCommandUnitGoals(Faction_Ostravine, stations, planets);
    FactionGoalList* list = strategy->GetFactionGoalList(Faction_Ostravine);
    EXPECT_EQ(list->GetGoals().size(), 4u + 3u + 11u) << "once each";
    EXPECT_TRUE(list->IsCommandUnit(kHome));
    EXPECT_TRUE(list->IsCommandUnit(1451));
    EXPECT_EQ(game.Asserts(), asserts);

    // Saved and read back after a reset, the lists are the same.
    list->AddPlanetBattleTarget(kKesh);
    const XmlElement saved = strategy->SaveState();
    strategy->ResetState();
    EXPECT_TRUE(strategy->GetFactionGoalList(Faction_Ostravine)->GetGoals().empty());
    strategy->ResetState();
    strategy->LoadState(saved);
    list = strategy->GetFactionGoalList(Faction_Ostravine);
    EXPECT_EQ(list->GetGoals().size(), 18u);
    EXPECT_EQ(list->GetPlanetBattleTargetRecency(kKesh), 1);
    EXPECT_EQ(list->GetFaction(), Faction_Ostravine);
    EXPECT_EQ(strategy->GetFactionGoalList(Faction_Zid)->GetGoals().size(), 4u);
    EXPECT_EQ(game.Asserts(), asserts);

    // A colony that goes takes its goals along; the faction's own stay.
    ColonySystem::Get()->RemoveColony(colony);
    colony = nullptr;
    EXPECT_FALSE(list->IsCommandUnit(kHome));
    EXPECT_EQ(list->GetGoals().size(), 7u);
}

// A player of rank eight who commands his faction: its turns pass without
// its goals, while the colony he marked for building grows on every turn.
TEST_F(FactionTurn, ACommandingPlayersFactionIsLeftToHimWhileHisMarkedColonyBuildsOnEveryTurn)
{
    Person playerTemplate;
    playerTemplate.SetTemplate(true);
    auto player = std::make_unique<Person>(playerTemplate);
    player->SetTemplate(false);
    player->SetFaction(Faction_Ostravine);
    player->GetRankData()->SetRank(8);
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    StrategySystem* strategy = StrategySystem::Get();
    strategy->SetStrategyEnabled(true);
    strategy->SetPlayerFactionStrategyAutomated(false);
    colony->SetAutoBuild(true);
    const int asserts = game.Asserts();

    // Dade Ruvizuz's turn: the marked colony builds what it can; without
    // a barracks it gains no troops.
    TimeSystem::Get()->SetGameTime(1.0f);
    strategy->Update();
    EXPECT_TRUE(colony->HasBuilding(Building_Extractor));
    EXPECT_TRUE(colony->HasBuilding(Building_TurretFactory));
    EXPECT_TRUE(colony->HasBuilding(Building_Refinery));
    EXPECT_EQ(colony->CountTroops(true), 0);
    const int turrets = colony->CountTurrets(true);
    EXPECT_GT(turrets, 0);
    EXPECT_LE(turrets, 5);
    // Ostravine's turn: its goals are not kept up, its planet gets none.
    TimeSystem::Get()->SetGameTime(2.5f);
    strategy->Update();
    FactionGoalList* list = strategy->GetFactionGoalList(Faction_Ostravine);
    EXPECT_FALSE(list->IsCommandUnit(kHome));
    EXPECT_TRUE(list->GetGoals().empty());
    EXPECT_EQ(game.Asserts(), asserts);

    // Played by the strategy again, its next turn gives the planet goals.
    strategy->SetPlayerFactionStrategyAutomated(true);
    for (float time : {4.0f, 5.5f, 7.0f, 8.5f})
    {
        TimeSystem::Get()->SetGameTime(time);
        strategy->Update();
    }
    EXPECT_TRUE(list->IsCommandUnit(kHome));
    // Below rank eight the marked colony waits for the player's orders.
    player->GetRankData()->SetRank(7);
    const int stock = game.Resources(Faction_Ostravine)->GetResources();
    const int turretsBefore = colony->CountTurrets(true);
    TimeSystem::Get()->SetGameTime(10.0f);
    strategy->Update();
    EXPECT_EQ(game.Resources(Faction_Ostravine)->GetResources(), stock);
    EXPECT_EQ(colony->CountTurrets(true), turretsBefore);
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
}

// The overlay's battle text: the counts of battles fought and the twenty
// newest battles of either kind, oldest first, other news left out.
TEST_F(FactionTurn, TheOverlayListsTheTwentyNewestBattlesOldestFirst)
{
    TextDirectory::Get()->LoadXML(XML::OpenDocument(commandtest::kSheets + "english_loc.xml", "text"));
    NewsSystem* news = NewsSystem::Get();
    for (int i = 0; i < 11; ++i)
    {
        news->AddNewsItem(std::make_unique<PlanetBattleNewsItem>(Faction_Zid, Faction_Ostravine, Faction_Zid, kKesh,
                                                                 "Velmora", 100.0f + static_cast<float>(i)));
        news->AddNewsItem(std::make_unique<SpaceBattleNewsItem>("Velmora", Faction_Ostravine, std::vector<int>{},
                                                                Faction_Zid, std::vector<int>{}, "Kesh",
                                                                200.0f + static_cast<float>(i)));
    }
    news->AddNewsItem(std::make_unique<NewTechNewsItem>(TechType_Mech, 300.0f));
    BattleSimSystem::Get()->CountPlanetBattleFought();
    BattleSimSystem::Get()->CountSpaceBattleFought();
    BattleSimSystem::Get()->CountSpaceBattleFought();
    TimeSystem::Get()->SetGameTime(321.7f);
    const int asserts = game.Asserts();
    const std::string text = StrategySystem::Get()->GetEventDebugText();
    EXPECT_EQ(game.Asserts(), asserts);
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(lines.size(), 24u) << text;
    EXPECT_EQ(lines[0], "Time=321");
    EXPECT_EQ(lines[1], "Num Planet Battles: 1");
    EXPECT_EQ(lines[2], "Num Space Battles: 2");
    EXPECT_EQ(lines[3], "");
    // The first planet battle and the first space battle are too old.
    EXPECT_EQ(lines[4], "Planet Battle: Kesh  tm=101, " + FactionSystem::GetFactionCode(Faction_Zid) + " atk " +
                            FactionSystem::GetFactionCode(Faction_Ostravine) + ": " +
                            FactionSystem::GetFactionCode(Faction_Zid) + " wins");
    EXPECT_EQ(lines[5], "Space Battle: " + TextDirectory::Get()->LookupText("Velmora") +
                            "  tm=201, winner=" + FactionSystem::GetFactionCode(Faction_Ostravine) +
                            ",  loser=" + FactionSystem::GetFactionCode(Faction_Zid));
    EXPECT_EQ(lines[23].rfind("Space Battle: ", 0), 0u) << lines[23];
    EXPECT_NE(lines[23].find("tm=210"), std::string::npos) << lines[23];
}
