// A station's own commands: its one battleship beside it, sending its fleet
// against a hostile station (one launched fleet a faction at a time, never
// against its own), and a refused command costing nothing.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/EnumMap.h"
#include "core/MathUtil.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "fleets/NewBattleShipNewsItem.h"
#include "fleets/NewsSystem.h"
#include "fleets/ShipConfig.h"
#include "input/InputSystem.h"
#include "ai/PilotData.h"
#include "objects/ComponentFactory.h"
#include "objects/Flier.h"
#include "objects/ObjectNames.h"
#include "objects/DropShip.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "story/IntroSystem.h"
#include "objects/ShipComponent.h"
#include "objects/ShipFactory.h"
#include "objects/Turret.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/CommandTestWorld.h"
#include "strategy/Faction.h"
#include "strategy/FactionGoalList.h"
#include "strategy/GoalDirectory.h"
#include "strategy/ReserveData.h"
#include "strategy/StrategySystem.h"
#include "travel/DropShipSystem.h"
#include "support/UITestWorld.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"
#include "travel/TroopInvasionForce.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/StationFactory.h"

using commandtest::CommandTestWorld;

namespace
{
constexpr int kStock = 9000;

// An Ostravine station at Velmora Prime and a Zid station at Kesh, each
// with its fleet; Ostravine rich enough for anything.
class StationCommands : public ::testing::Test
{
protected:
    StationCommands()
    {
        GoalDirectory::Get()->LoadXML(XML::OpenDocument(commandtest::kSheets + "goal.xml", "goal_list"));
        game.world.Write("media/station/outpost.xml",
                         "<station><name>Outpost</name><entrance_position>0 1 0</entrance_position>"
                         "<room_set>test</room_set></station>");
        // Every faction builds the same outpost under its own descriptor.
        std::string descriptors = "<station_descriptors>";
        for (const char* faction : {"Ostravine", "Zid"})
            descriptors +=
                "<station_descriptor><desc>" +
                FactionSystem::Get()->GetFaction(GetEnum(EnumMap::Faction, faction))->GetNewStationDescriptor() +
                "</desc><faction>" + faction +
                "</faction><scene_file>outpost.xml</scene_file><ship_template>station</ship_template>"
                "<character_scale>1</character_scale></station_descriptor>";
        StationFactory::Get()->LoadDescriptors(scenetest::Parse(descriptors + "</station_descriptors>"));
        ShipFactory::Get()->LoadXML(scenetest::Parse(
            "<ships><ship><template>station</template><name>Station</name><mesh>ShipStation.mesh</mesh>"
            "<is_station>true</is_station></ship><ship><template>battleship</template><name>Bastion</name>"
            "<mesh>ShipFighter.mesh</mesh><is_battleship>true</is_battleship></ship></ships>"));
        ours = Found(game.AddPlanet(1501, "Velmora Prime", "Velmora", Ogre::Vector3(0, 0, -200000)), Faction_Ostravine);
        theirs = Found(game.AddPlanet(1502, "Kesh", "Velmora", Ogre::Vector3(300000, 0, 0)), Faction_Zid);
        game.SetResources(Faction_Ostravine, kStock);
    }
    Ship* Found(Planet* planet, int faction) { return System()->CreateStationAtPlanet(planet, faction); }
    static CommandSystem* System() { return CommandSystem::Get(); }
    // The refusal text of the command, empty when it is carried out.
    std::string Order(int command, MID unit, MID target = 0, bool checkOnly = false) const
    {
        std::string message;
        return System()->ExecuteCommand(Faction_Ostravine, unit, command, message, checkOnly, target) ? "" : message;
    }
    Fleet* FleetOf(const Ship* station) const
    {
        return FleetSystem::Get()->FindFleetByHomeBase(station->GetMID(), true);
    }

    CommandTestWorld game;
    Ship* ours = nullptr;
    Ship* theirs = nullptr;
};
}

TEST_F(StationCommands, AStationBuildsOneBattleshipFlownByItsFactionSixThousandUnitsAside)
{
    ASSERT_NE(ours, nullptr);
    const int cost = System()->GetCommandCost(Command_Station_BuildBattleShip);
    const int asserts = game.Asserts();
    const int newsBefore = NewsSystem::Get()->GetNewsCount();
    EXPECT_EQ(Order(Command_Station_BuildBattleShip, ours->GetMID(), 0, true), "");
    EXPECT_EQ(FleetSystem::Get()->GetHomeBaseBattleship(ours->GetMID()), 0u) << "a check builds nothing";
    EXPECT_EQ(NewsSystem::Get()->GetNewsCount(), newsBefore) << "nor tells anything";
    EXPECT_EQ(Order(Command_Station_BuildBattleShip, ours->GetMID()), "");
    EXPECT_EQ(game.Asserts(), asserts);
    EXPECT_EQ(game.Resources(Faction_Ostravine)->GetResources(), kStock - cost);
    EXPECT_EQ(game.Resources(Faction_Ostravine)->GetBuiltBattleships(), 1);
    Ship* battleship = UniverseSystem::Get()->GetShip(FleetSystem::Get()->GetHomeBaseBattleship(ours->GetMID()));
    ASSERT_NE(battleship, nullptr);
    EXPECT_EQ(battleship->GetName(), "Velmora Prime Dreadnought");
    EXPECT_EQ(battleship->GetFaction(), Faction_Ostravine);
    EXPECT_EQ(battleship->GetHomeBaseMID(), ours->GetMID());
    EXPECT_EQ(battleship->GetScene(), ours->GetScene());
    EXPECT_NEAR(battleship->GetPosition().distance(ours->GetPosition()), 6000.0f, 0.1f);
    const Ogre::Vector3 aside = (battleship->GetPosition() - ours->GetPosition()).normalisedCopy();
    EXPECT_NEAR(aside.dotProduct(ours->GetPosition().normalisedCopy()), 0.0f, 0.001f)
        << "square to the way to the centre";
    const Mobile* pilot = UniverseSystem::Get()->GetMobile(battleship->GetPilotMID());
    ASSERT_NE(pilot, nullptr);
    EXPECT_EQ(pilot->GetName(), "Velmora Prime Dreadnought Pilot");
    EXPECT_EQ(pilot->GetFaction(), Faction_Ostravine);
    EXPECT_EQ(pilot->GetParent(), battleship);

    // The galaxy hears of it, named as built and in the station's star system.
    ASSERT_EQ(NewsSystem::Get()->GetNewsCount(), newsBefore + 1);
    const auto* news =
        dynamic_cast<const NewBattleShipNewsItem*>(NewsSystem::Get()->FindNewsOfType(NewsType_NewBattleShip));
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->GetBattleShipMID(), battleship->GetMID());
    EXPECT_EQ(news->GetLocation(), "Velmora Prime Dreadnought");
    EXPECT_EQ(news->GetStellar(), "Velmora");
    EXPECT_EQ(news->GetFaction(), Faction_Ostravine);
    EXPECT_EQ(news->GetTitle(), CommandTestWorld::Text("NEWS_TITLE_NEW_BATTLESHIP"));
    EXPECT_NE(news->GetSummary().find("Velmora Prime Dreadnought"), std::string::npos) << news->GetSummary();

    // One battleship a station.
    EXPECT_EQ(Order(Command_Station_BuildBattleShip, ours->GetMID()),
              CommandTestWorld::Text("STATION_MAX_ONE_BATTLESHIP"));
    EXPECT_EQ(NewsSystem::Get()->GetNewsCount(), newsBefore + 1);
    EXPECT_EQ(game.Resources(Faction_Ostravine)->GetResources(), kStock - cost);
}

TEST_F(StationCommands, EveryFactionsNewTroopsAreTroopsItsInvasionForcesAndReservesCount)
{
    // Each faction that fields troops makes them from a troop template.
    for (const char* name : {"Dade Ruvizuz", "Ostravine", "Zid", "Zozar Ovizo", "Pirate"})
    {
        SCOPED_TRACE(name);
        const Faction* faction = FactionSystem::Get()->GetFaction(GetEnum(EnumMap::Faction, name));
        ASSERT_NE(faction, nullptr);
        const Person* troop = PersonFactory::Get()->FindTemplate(faction->GetNewTroopTemplate());
        ASSERT_NE(troop, nullptr) << faction->GetNewTroopTemplate();
        EXPECT_TRUE(troop->IsTroop());
        ReserveData reserve;
        reserve.AddUnits(MobileType_Person, faction->GetNewTroopTemplate(), 3);
        EXPECT_EQ(reserve.CountUnits().troops, 3);
        EXPECT_EQ(reserve.CountUnits().otherPersons, 0);
    }
    // The station's trainer, a marine, is still someone to talk to.
    const Person* trainer = PersonFactory::Get()->FindTemplate("marine");
    ASSERT_NE(trainer, nullptr);
    EXPECT_FALSE(trainer->IsTroop());

    // A Zid station's new troop joins its invasion force.
    ASSERT_NE(theirs, nullptr);
    const TroopInvasionForce* force = DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(theirs->GetMID(), true);
    ASSERT_NE(force, nullptr);
    game.SetResources(Faction_Zid, kStock);
    const int asserts = game.Asserts();
    for (int troops = 1; troops <= 2; ++troops)
    {
        std::string message;
        EXPECT_TRUE(System()->ExecuteCommand(Faction_Zid, theirs->GetMID(), Command_Station_BuildTroop, message, false))
            << message;
        EXPECT_EQ(force->GetNumTroops(), troops);
    }
    EXPECT_EQ(game.Asserts(), asserts);
}

namespace
{
// The pilot's own reaction time, without the knack his traits give him.
float StationPilotBaseReaction(const PilotData& pilot)
{
    const float knack = pilot.HasTrait(PilotTrait_LightningHands) ? 0.5f
                        : pilot.HasTrait(PilotTrait_FatFingered)  ? 2.0f
                                                                  : 1.0f;
    return pilot.GetReactionTime() / knack;
}
}

TEST_F(StationCommands, AnUpgradedShipBearsItsBaseAndLevelAndItsPilotReactsFasterAndFightsAnew)
{
    ComponentFactory::Get()->LoadXML(XML::OpenDocument(commandtest::kSheets + "component.xml", "components"));
    ASSERT_EQ(Order(Command_Station_BuildBattleShip, ours->GetMID()), "");
    Ship* ship = UniverseSystem::Get()->GetShip(FleetSystem::Get()->GetHomeBaseBattleship(ours->GetMID()));
    ASSERT_NE(ship, nullptr);
    Person* pilot = static_cast<Person*>(UniverseSystem::Get()->GetMobile(ship->GetPilotMID()));
    ASSERT_TRUE(pilot && pilot->GetPilotData());
    PilotData& data = *pilot->GetPilotData();
    const int asserts = game.Asserts();
    // Level by level: 1.5 s at the first down to 0.5 s at the fifth.
    const float kReactionTimes[] = {1.5f, 1.25f, 1.0f, 0.75f, 0.5f};
    std::set<std::vector<int>> traitSets;
    MathUtil::SeedRandom(4711);
    for (int round = 0; round < 4; ++round)
        for (int level = 1; level <= 5; ++level)
        {
            // Traits a roll never gives: each upgrade clears them.
            data.ClearTraits();
            data.AddTrait(PilotTrait_Kamakazee);
            data.AddTrait(PilotTrait_Boidy);
            System()->ApplyShipUpgrade(ship, level);
            EXPECT_EQ(ship->GetName(), "Velmora Prime Guard Mk " + std::to_string(level));
            EXPECT_EQ(ship->GetUpgradeLevel(), level);
            EXPECT_NEAR(StationPilotBaseReaction(data), kReactionTimes[level - 1], 0.001f) << "level " << level;
            EXPECT_FALSE(data.HasTrait(PilotTrait_Kamakazee));
            EXPECT_FALSE(data.HasTrait(PilotTrait_Boidy));
            // One way at most of each pair the roll picks from.
            EXPECT_FALSE(data.HasTrait(PilotTrait_SharpShooter) && data.HasTrait(PilotTrait_TriggerHappy));
            EXPECT_FALSE(data.HasTrait(PilotTrait_LightningHands) && data.HasTrait(PilotTrait_FatFingered));
            EXPECT_FALSE(data.HasTrait(PilotTrait_TightSwooper) && data.HasTrait(PilotTrait_FarSwooper));
            EXPECT_FALSE(data.HasTrait(PilotTrait_Coward) && data.HasTrait(PilotTrait_DeathWish));
            EXPECT_FALSE(data.HasTrait(PilotTrait_HealthConscious) && data.HasTrait(PilotTrait_LivinOnTheEdge));
            traitSets.insert(data.GetTraits());
        }
    // Twenty upgrades do not all roll the same pilot.
    EXPECT_GT(traitSets.size(), 5u);
    EXPECT_EQ(game.Asserts(), asserts);

    // The player's own ship keeps its name.
    IntroSystem::Get()->SetPlayerMIDs(0, ship->GetMID());
    System()->ApplyShipUpgrade(ship, 3);
    EXPECT_EQ(ship->GetName(), "Velmora Prime Guard Mk 5");
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    MathUtil::ResetRandomSeed();
}

TEST_F(StationCommands, AFleetGoesOnlyAgainstAHostileStationAndOneFleetAFactionAtATime)
{
    ASSERT_NE(theirs, nullptr);
    const int asserts = game.Asserts();
    EXPECT_EQ(Order(Command_Station_LaunchFleet, ours->GetMID(), theirs->GetMID()),
              CommandTestWorld::Text("STATION_NO_FLEET"));
    FleetOf(ours)->GetReserves().AddUnits(MobileType_Ship, "scout", 5);
    EXPECT_EQ(Order(Command_Station_LaunchFleet, ours->GetMID(), ours->GetMID()),
              CommandTestWorld::Text("CANT_ATTACK_OWN_STATION"));
    EXPECT_EQ(game.Asserts(), asserts);

    // Another fleet of the faction launched 1799 s ago holds this one back;
    // at 1800 s it may go.
    Ship* third = Found(game.AddPlanet(1503, "Tarn", "Velmora", Ogre::Vector3(-300000, 0, 0)), Faction_Ostravine);
    ASSERT_NE(third, nullptr);
    TimeSystem::Get()->SetGameTime(100.0f);
    Fleet* out = FleetOf(third);
    out->GetReserves().AddUnits(MobileType_Ship, "scout", 3);
    out->SetLaunchTime(100.0f);
    TimeSystem::Get()->SetGameTime(1899.0f);
    std::string held = CommandTestWorld::Text("UI_COMMAND_MAX_ONE_LAUNCHED_FLEET");
    TextDirectory::InsertVar(held, "$HOME_BASE$", "Tarn");
    EXPECT_EQ(Order(Command_Station_LaunchFleet, ours->GetMID(), theirs->GetMID(), true), held);
    TimeSystem::Get()->SetGameTime(1900.0f);
    EXPECT_EQ(Order(Command_Station_LaunchFleet, ours->GetMID(), theirs->GetMID(), true), "");

    // Sent against the enemy its leader was asked to fight, the request is
    // done.
    Person* leader = PersonFactory::Get()->InstantiateNamed("ostravine troop", "Leader", -1);
    ASSERT_NE(leader, nullptr);
    FactionSystem::Get()->SetFactionLeader(Faction_Ostravine, leader->GetMID());
    FactionSystem::Get()->SetFactionTarget(Faction_Ostravine, Faction_Zid);
    // Sent, the faction remembers the planet of the station it went for.
    const int stock = game.Resources(Faction_Ostravine)->GetResources();
    EXPECT_EQ(Order(Command_Station_LaunchFleet, ours->GetMID(), theirs->GetMID()), "");
    EXPECT_EQ(game.Resources(Faction_Ostravine)->GetResources(),
              stock - System()->GetCommandCost(Command_Station_LaunchFleet));
    EXPECT_EQ(StrategySystem::Get()->GetFactionGoalList(Faction_Ostravine)->GetSpaceBattleTargetRecency(1502), 1);
    EXPECT_EQ(FactionSystem::Get()->GetFactionTarget(Faction_Ostravine), Faction_None);
}

// When a faction's fleet goes for the enemy its leader was asked to fight,
// the leader tells the player so, naming the enemy's faction and target.
TEST_F(StationCommands, TheLeaderTellsThePlayerWhenTheFleetGoesForTheCommonEnemy)
{
    FleetOf(ours)->GetReserves().AddUnits(MobileType_Ship, "scout", 5);
    Person* leader = PersonFactory::Get()->InstantiateNamed("ostravine troop", "Leader", -1);
    ASSERT_NE(leader, nullptr);
    FactionSystem::Get()->SetFactionLeader(Faction_Ostravine, leader->GetMID());
    FactionSystem::Get()->SetFactionTarget(Faction_Ostravine, Faction_Zid);
    UITestWorld ui{UITestWorld::kGameLayout};
    TextDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
    UIMessage* messages = UISystem::Get()->GetScreen<UIMessage>();
    ASSERT_NE(messages, nullptr);
    messages->ClearQueue(true);
    messages->SetQueueHold(1000.0f);

    EXPECT_EQ(Order(Command_Station_LaunchFleet, ours->GetMID(), theirs->GetMID()), "");
    const std::string zid = EnumMap::GetEnumText(EnumMap::Faction, Faction_Zid);
    const std::string target = GetMobileName(theirs);
    ASSERT_FALSE(zid.empty());
    std::string expected = CommandTestWorld::Text("ATTACKING_COMMON_ENEMY");
    ASSERT_NE(std::string::npos, expected.find("$ENEMY_FACTION$"));
    TextDirectory::InsertVar(expected, "$ENEMY_FACTION$", zid);
    TextDirectory::InsertVar(expected, "$ENEMY_TARGET$", target);
    std::vector<std::tuple<MID, std::string, int>> said;
    for (const UIMessage::QueuedMessage& m : messages->GetQueue())
        said.emplace_back(m.speaker, m.text.c_str(), m.priority);
    const std::vector<std::tuple<MID, std::string, int>> told = {{leader->GetMID(), expected, 5}};
    EXPECT_EQ(told, said);
    EXPECT_EQ(FactionSystem::Get()->GetFactionTarget(Faction_Ostravine), Faction_None);
}

// The colony's and the fleet's units, shown by the faction's localised
// pattern of their kind: troops by the title of their level, the others by
// their home planet, fleet ships with their level too.
TEST_F(StationCommands, ColonyAndFleetUnitsShowTheirKindsNameAtTheirHomePlanet)
{
    PersonFactory* people = PersonFactory::Get();
    Person* troop = people->InstantiateNamed("ostravine troop", "Private", -1);
    Person* mech = people->InstantiateNamed("sentry mech", "Walker", -1);
    ASSERT_TRUE(troop && mech);
    troop->SetUpgradeLevel(2);
    Turret turret;
    DropShip lander;
    Ship guard;
    guard.SetUpgradeLevel(3);
    const struct
    {
        Mobile* unit;
        std::string name;
    } units[] = {
        {troop, TextDirectory::Get()->LookupText("RANK_TITLE_OSTRAVINE_2")},
        {mech, "Velmora Prime Mech"},
        {&turret, "Velmora Prime Turret"},
        {&lander, "Velmora Prime Lander"},
        {&guard, "Velmora Prime Guard Mk 3"},
    };
    const int asserts = game.Asserts();
    for (const auto& u : units)
    {
        u.unit->SetFaction(Faction_Ostravine);
        u.unit->SetAutogeneratedName(true);
        u.unit->SetHomeBase(ours->GetMID(), "Velmora Prime");
        EXPECT_EQ(System()->GetUnitName(u.unit), u.name);
    }
    EXPECT_EQ(game.Asserts(), asserts);
    // A unit of a faction without a record has no name to show.
    guard.SetFaction(Faction_Alien);
    EXPECT_EQ(System()->GetUnitName(&guard), "INVALID");
    EXPECT_EQ(game.Asserts(), asserts + 1);
}

// A level fits the faction's components of that level; a level that names
// no missile bay (nor EMP nor shield generator) leaves the ship's own.
TEST_F(StationCommands, AShipUpgradeFitsItsLevelsComponentsAndKeepsThoseItDoesNotName)
{
    ComponentFactory::Get()->LoadXML(XML::OpenDocument(commandtest::kSheets + "component.xml", "components"));
    Ship ship;
    ship.SetFaction(Faction_Ostravine);
    const auto fitted = [&](int kind) {
        const ShipComponent* component = ship.GetComponent(kind);
        return component ? component->GetName() : std::string("(none)");
    };
    const int asserts = game.Asserts();
    System()->ApplyShipUpgrade(&ship, 4);
    EXPECT_EQ(ship.GetUpgradeLevel(), 4);
    EXPECT_EQ(fitted(ShipComponent_Engine), "Fusion Engine");
    EXPECT_EQ(fitted(ShipComponent_Shield), "Heavy Shield");
    EXPECT_EQ(fitted(ShipComponent_MissileBay), "Missile Bay v-1");
    EXPECT_EQ(fitted(ShipComponent_ShieldGen), "Shield Generator");
    EXPECT_EQ(game.Asserts(), asserts);
    ShipConfig plain;
    plain.LoadXML(scenetest::Parse("<npc_ship_upgrade><ID>plain</ID><beam>Pulse Beam</beam><energy_bank>Standard "
                                   "Energy Bank</energy_bank><engine>Ion Engine</engine><reactor>Standard Reactor"
                                   "</reactor><shield>Light Shield</shield></npc_ship_upgrade>"));
    ship.InstallUpgrade(plain, 1);
    EXPECT_EQ(fitted(ShipComponent_Engine), "Ion Engine");
    EXPECT_EQ(fitted(ShipComponent_MissileBay), "Missile Bay v-1");
    EXPECT_EQ(fitted(ShipComponent_ShieldGen), "Shield Generator");
    // Past the five levels nothing is fitted.
    System()->ApplyShipUpgrade(&ship, 6);
    EXPECT_EQ(ship.GetUpgradeLevel(), 1);
    EXPECT_EQ(game.Asserts(), asserts + 1);
}

TEST_F(StationCommands, UnitsNamedByTheirFactionShowItsLocalisedNames)
{
    ASSERT_EQ(Order(Command_Station_BuildBattleShip, ours->GetMID()), "");
    Ship* battleship = UniverseSystem::Get()->GetShip(FleetSystem::Get()->GetHomeBaseBattleship(ours->GetMID()));
    ASSERT_NE(battleship, nullptr);
    const Mobile* pilot = UniverseSystem::Get()->GetMobile(battleship->GetPilotMID());
    ASSERT_NE(pilot, nullptr);
    const int asserts = game.Asserts();
    const struct
    {
        const Mobile* unit;
        std::string name;
    } units[] = {{ours, "Velmora Prime Station"},
                 {theirs, "Kesh Station"},
                 {battleship, "Velmora Prime Dreadnought"},
                 {pilot, "Ostravine Pilot"}};
    for (const auto& u : units)
        EXPECT_EQ(GetMobileName(u.unit), u.name);
    EXPECT_EQ(game.Asserts(), asserts);
    // A flier has no faction name of its own.
    Flier flier;
    flier.SetFaction(Faction_Ostravine);
    flier.SetAutogeneratedName(true);
    EXPECT_EQ(System()->GetUnitName(&flier), "INVALID");
    EXPECT_EQ(game.Asserts(), asserts + 1);
}

TEST_F(StationCommands, APromotionReLevelsTheFactionsTroopsAndRetitlesOnlyThoseItNamed)
{
    PersonFactory* people = PersonFactory::Get();
    Person* player = people->InstantiateNamed("ostravine troop", "Player", -1);
    Person* titled = people->InstantiateNamed("ostravine troop", "Private", -1);
    Person* named = people->InstantiateNamed("ostravine troop", "Sergeant Vale", -1);
    ASSERT_TRUE(player && titled && named);
    ASSERT_NE(player->GetRankData(), nullptr);
    for (Person* person : {player, titled, named})
        person->SetFaction(Faction_Ostravine);
    titled->SetAutogeneratedName(true);
    player->GetRankData()->SetRank(5);
    IntroSystem::Get()->SetPlayerMID(player->GetMID());
    const int playerLevel = player->GetUpgradeLevel();
    System()->UpgradeAllTroops();
    const Faction* ostravine = FactionSystem::Get()->GetFaction(Faction_Ostravine);
    for (const Person* troop : {titled, named})
    {
        EXPECT_GE(troop->GetUpgradeLevel(), 1);
        EXPECT_LE(troop->GetUpgradeLevel(), CommandSystem::kTroopLevels);
    }
    EXPECT_EQ(titled->GetName(), CommandSystem::FormatRankTitle(ostravine, titled->GetUpgradeLevel()));
    EXPECT_EQ(named->GetName(), "Sergeant Vale");
    EXPECT_EQ(player->GetName(), "Player") << "the player is not one of the faction's troops";
    EXPECT_EQ(player->GetUpgradeLevel(), playerLevel);
    IntroSystem::Get()->SetPlayerMID(0);
}

TEST_F(StationCommands, AFleetAttacksOnlyWhenFullEnoughAndNotWithinHalfAnHourOfTheFactionsLastLaunch)
{
    // A second Zid station, so that Zid is not down to its last.
    ASSERT_NE(Found(game.AddPlanet(1503, "Tarn", "Velmora", Ogre::Vector3(-300000, 0, 0)), Faction_Zid), nullptr);
    StrategySystem* strategy = StrategySystem::Get();
    strategy->GetFactionGoalList(Faction_Ostravine);
    TimeSystem::Get()->SetGameTime(1000.0f);
    // Ten minutes and more since the last launch add the most, 40: a base
    // of 20 for one station, 60 then; +10 in the same star system, +4, and
    // three for each of Zid's two stations.
    const struct
    {
        int ships;
        int score;
    } fleets[] = {{14, 0}, {15, 55}, {20, 80}};
    int listed = 0;
    for (const auto& f : fleets)
    {
        FleetOf(ours)->GetReserves().AddUnits(MobileType_Ship, "scout", f.ships - listed);
        listed = f.ships;
        MID target = 0;
        EXPECT_EQ(strategy->ScoreAttackTarget(1, ours, target), f.score) << f.ships;
        EXPECT_EQ(target, f.score > 0 ? theirs->GetMID() : 0u) << "the first of two equal targets";
    }
    // The faction's goal: none within 1800 s of a launch of its own.
    Goal attack(Goal_FactionAttackShip, 0);
    FleetOf(ours)->SetLaunchTime(1000.0f);
    TimeSystem::Get()->SetGameTime(2799.0f);
    EXPECT_EQ(strategy->EvaluateGoal(Faction_Ostravine, attack, {ours}, {}), 0);
    TimeSystem::Get()->SetGameTime(2800.0f);
    EXPECT_EQ(strategy->EvaluateGoal(Faction_Ostravine, attack, {ours}, {}), 80);
    EXPECT_EQ(attack.GetAssignedToMID(), ours->GetMID());
    EXPECT_EQ(attack.GetTargetMID(), theirs->GetMID());
}

// A station's invasion target: a colony of a hostile faction that has more
// than one, at least a minute old, not fought over lately nor already the
// aim of an invasion; the faction's goal takes it with the best station, and
// the player's own faction adds the time he has stood idle.
TEST_F(StationCommands, AnInvasionGoesForAColonyOldEnoughAndNotFoughtOverLatelyAndThePlayersIdlenessCounts)
{
    Planet* kesh = UniverseSystem::Get()->GetPlanet(1502);
    Planet* tarn = game.AddPlanet(1503, "Tarn", "Velmora", Ogre::Vector3(-300000, 0, 0));
    Planet* young = game.AddPlanet(1504, "Outer Rim", "Velmora", Ogre::Vector3(0, 0, 300000));
    TimeSystem::Get()->SetGameTime(0.0f);
    ColonySystem* colonies = ColonySystem::Get();
    colonies->CreateColony(kesh, Faction_Zid);
    colonies->CreateColony(tarn, Faction_Zid);
    TimeSystem::Get()->SetGameTime(941.0f);
    colonies->CreateColony(young, Faction_Zid);
    TimeSystem::Get()->SetGameTime(1000.0f);
    StrategySystem* strategy = StrategySystem::Get();
    FactionGoalList* goals = strategy->GetFactionGoalList(Faction_Ostravine);
    TroopInvasionForce* force = DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(ours->GetMID(), false);
    ASSERT_NE(force, nullptr);
    const std::string troop = FactionSystem::Get()->GetFaction(Faction_Ostravine)->GetNewTroopTemplate();
    // A base of 20 for one station, +40 for ten minutes and more since the
    // last invasion; +9 in the same star system, +4, and three for each of
    // Zid's three colonies. The young colony is no target yet.
    const struct
    {
        int troops;
        int score;
    } forces[] = {{14, 0}, {15, 57}, {20, 82}};
    int held = 0;
    for (const auto& f : forces)
    {
        force->GetReserves().AddUnits(MobileType_Person, troop, f.troops - held);
        held = f.troops;
        MID target = 0;
        EXPECT_EQ(strategy->ScoreInvasionTarget(1, ours, target), f.score) << f.troops;
        EXPECT_EQ(target, f.score > 0 ? kesh->GetMID() : 0u) << "the first of two equal targets";
    }
    // Kesh was fought over last: -25, Tarn is chosen.
    goals->AddPlanetBattleTarget(kesh->GetMID());
    MID target = 0;
    EXPECT_EQ(strategy->ScoreInvasionTarget(1, ours, target), 82);
    EXPECT_EQ(target, tarn->GetMID());
    // The faction's goal, for a player of Ostravine (of the rank that gives
    // him access to stations other than his first) idle for 40 s since he
    // left a fleet: a quarter of it, 10, on top.
    Person* player = PersonFactory::Get()->InstantiateNamed("ostravine troop", "Player", -1);
    ASSERT_NE(player, nullptr);
    player->GetRankData()->SetRank(3);
    IntroSystem::Get()->SetPlayerMID(player->GetMID());
    MissionSystem::Get()->SetTimeLastFactionMissionFinished(900.0f);
    FleetSystem::Get()->SetTimePlayerLeftFleet(960.0f);
    EXPECT_EQ(strategy->GetPlayerIdleBonus(Faction_Ostravine), 10);
    EXPECT_EQ(strategy->GetPlayerIdleBonus(Faction_Zid), 0);
    Goal invade(Goal_FactionInvadePlanet, 0);
    EXPECT_EQ(strategy->EvaluateGoal(Faction_Ostravine, invade, {ours}, {}), 92);
    EXPECT_EQ(invade.GetAssignedToMID(), ours->GetMID());
    EXPECT_EQ(invade.GetTargetMID(), tarn->GetMID());

    // An invasion under way against Tarn leaves Kesh.
    auto invasion = std::make_unique<Mission>(MissionType_Invasion, Faction_Ostravine);
    invasion->SetTargetPlanet(tarn->GetMID(), "Tarn");
    MissionSystem::Get()->RegisterMission(std::move(invasion));
    EXPECT_EQ(strategy->ScoreInvasionTarget(1, ours, target), 57);
    EXPECT_EQ(target, kesh->GetMID());
    IntroSystem::Get()->SetPlayerMID(0);
}

// The station orders' own refusals, in their order: a full or deployed fleet
// or force, an invasion with no troops, at a planet that is no hostile
// colony or that is invaded already, a fleet still being called home, and a
// second battle while the player's faction has one; none of them is an error of the game's data.
TEST_F(StationCommands, StationOrdersAreRefusedWhenFullDeployedOrAimedAmiss)
{
    Planet* kesh = UniverseSystem::Get()->GetPlanet(1502);
    Planet* tarn = game.AddPlanet(1503, "Tarn", "Velmora", Ogre::Vector3(-300000, 0, 0));
    Planet* rim = game.AddPlanet(1504, "Outer Rim", "Velmora", Ogre::Vector3(0, 0, 300000));
    ColonySystem::Get()->CreateColony(kesh, Faction_Zid);
    ColonySystem::Get()->CreateColony(tarn, Faction_Ostravine);
    ColonySystem::Get()->CreateColony(rim, Faction_DadeRuvizuz);
    FactionSystem::Get()->AddAlliance(Faction_Ostravine, Faction_DadeRuvizuz);
    TroopInvasionForce* force = DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(ours->GetMID(), false);
    Fleet* fleet = FleetOf(ours);
    ASSERT_TRUE(force && fleet);
    const std::string troop = FactionSystem::Get()->GetFaction(Faction_Ostravine)->GetNewTroopTemplate();
    const MID station = ours->GetMID();
    const int asserts = game.Asserts();

    // The invasion force: none to send, then full.
    EXPECT_EQ(Order(Command_Station_InvadePlanet, station, kesh->GetMID(), true),
              CommandTestWorld::Text("STATION_NO_TROOPS"));
    force->GetReserves().AddUnits(MobileType_Person, troop, 20);
    EXPECT_EQ(Order(Command_Station_BuildTroop, station, 0, true), CommandTestWorld::Text("STATION_NO_MORE_TROOPS"));
    const struct
    {
        const char* what;
        MID planet;
        const char* refusal;
    } targets[] = {
        {"a planet without a colony", 1501, "TARGET_NO_EXISTS"},
        {"its own colony", tarn->GetMID(), "CANT_ATTACK_OWN_COLONY"},
        {"an ally's colony", rim->GetMID(), "CANT_ATTACK_FRIENDLY_FACTION"},
        {"a hostile colony", kesh->GetMID(), ""},
    };
    for (const auto& t : targets)
        EXPECT_EQ(Order(Command_Station_InvadePlanet, station, t.planet, true),
                  *t.refusal ? CommandTestWorld::Text(t.refusal) : "")
            << t.what;

    // A force that has gone down may be restocked only while the strategy
    // stands still.
    force->GetReserves().EraseUnitsOfType(MobileType_Person);
    force->SetDisembarkTime(5.0f);
    StrategySystem::Get()->SetStrategyEnabled(true);
    EXPECT_EQ(Order(Command_Station_BuildTroop, station, 0, true), CommandTestWorld::Text("NO_BUILD_FORCE_DEPLOYED"));
    StrategySystem::Get()->SetStrategyEnabled(false);
    EXPECT_EQ(Order(Command_Station_BuildTroop, station, 0, true), "");

    // The fleet: full, then out.
    fleet->GetReserves().AddUnits(MobileType_Ship, "scout", 20);
    EXPECT_EQ(Order(Command_Station_BuildShip, station, 0, true), CommandTestWorld::Text("STATION_NO_MORE_SHIPS"));
    fleet->GetReserves().EraseUnitsOfType(MobileType_Ship);
    fleet->GetReserves().AddUnits(MobileType_Ship, "scout", 5);
    fleet->SetActivity(FleetActivity_DestroyStation);
    EXPECT_EQ(Order(Command_Station_BuildShip, station, 0, true), CommandTestWorld::Text("NO_BUILD_FLEET_DEPLOYED"));
    fleet->SetActivity(FleetActivity_None);

    // An invasion that has landed on Kesh already: no second one.
    force->GetReserves().AddUnits(MobileType_Person, troop, 5);
    TroopInvasionForce* landed =
        DropShipSystem::Get()->GetTroopInvasionForce(DropShipSystem::Get()->CreateTroopInvasionForce(900, Faction_Zid));
    landed->SetTarget(kesh->GetMID(), Faction_Zid);
    landed->SetDisembarkTime(3.0f);
    EXPECT_EQ(Order(Command_Station_InvadePlanet, station, kesh->GetMID(), true),
              CommandTestWorld::Text("PLANET_INVASION_ALREADY_UNDERWAY"));
    landed->SetDisembarkTime(-1.0f);

    // A fleet whose ships are being called home waits for them.
    Ship* wing = game.AddShip(1601, "Velmora", Ogre::Vector3(0, 0, 9000), "Ostravine");
    FleetSystem::Get()->BindToFleet(fleet, wing);
    ASSERT_FALSE(fleet->BuildRecallList(false));
    ASSERT_TRUE(fleet->IsRecallUnderway());
    EXPECT_EQ(Order(Command_Station_LaunchFleet, station, theirs->GetMID(), true),
              CommandTestWorld::Text("WAIT_UNTIL_FLEET_RECALLED"));
    fleet->ClearRecall();

    // A player of Ostravine with a battle of his faction under way: no
    // second one.
    Person* player = PersonFactory::Get()->InstantiateNamed("ostravine troop", "Player", -1);
    ASSERT_NE(player, nullptr);
    IntroSystem::Get()->SetPlayerMID(player->GetMID());
    auto invasion = std::make_unique<Mission>(MissionType_Invasion, Faction_Ostravine);
    invasion->SetTargetPlanet(kesh->GetMID(), "Kesh");
    MissionSystem::Get()->RegisterMission(std::move(invasion));
    EXPECT_EQ(Order(Command_Station_LaunchFleet, station, theirs->GetMID(), true),
              CommandTestWorld::Text("MAX_ONE_ACTIVE_MISSION"));
    EXPECT_EQ(Order(Command_Station_InvadePlanet, station, kesh->GetMID(), true),
              CommandTestWorld::Text("MAX_ONE_ACTIVE_MISSION"));
    EXPECT_EQ(game.Asserts(), asserts);
    IntroSystem::Get()->SetPlayerMID(0);
}

// A station whose scan finds hostile ships near builds no ship nor
// battleship and sends no fleet out; once the scan finds them gone, it
// does again.
TEST_F(StationCommands, AStationUnderAttackNeitherBuildsShipsNorSendsItsFleet)
{
    Fleet* fleet = FleetOf(ours);
    ASSERT_NE(fleet, nullptr);
    const MID station = ours->GetMID();
    // The outpost has no berth for a new ship: in peace that is what stops it.
    const struct
    {
        int command;
        MID target;
        const char* refusal;
        const char* inPeace;  // or ""
    } orders[] = {
        {Command_Station_BuildShip, 0, "NO_BUILD_STATION_UNDER_ATTACK", "STATION_NO_MORE_SHIPS"},
        {Command_Station_BuildBattleShip, 0, "NO_BUILD_STATION_UNDER_ATTACK", ""},
        {Command_Station_LaunchFleet, theirs->GetMID(), "CANT_LAUNCH_FLEET_STATION_UNDER_ATTACK", ""},
    };
    // The station's scan three seconds on; its own defence, which a new
    // sighting sets off, is undone so that only the alarm stands.
    float now = TimeSystem::Get()->GetGameTime() + 10.0f;
    const auto scan = [&] {
        fleet->GetReserves().EraseUnitsOfType(MobileType_Ship);
        now += 3.5f;
        TimeSystem::Get()->SetGameTime(now);
        ours->UpdateInactive(0.05f);
        fleet->SetActivity(FleetActivity_None);
        fleet->GetReserves().EraseUnitsOfType(MobileType_Ship);
        fleet->GetReserves().AddUnits(MobileType_Ship, "scout", 5);
    };
    const auto peace = [&](const char* when) {
        for (const auto& o : orders)
            EXPECT_EQ(Order(o.command, station, o.target, true), *o.inPeace ? CommandTestWorld::Text(o.inPeace) : "")
                << o.command << when;
    };
    scan();
    ASSERT_FALSE(ours->AreHostilesDetected());
    peace(" in peace");

    // A Zid raider comes within the station's scan.
    Ship* raider = game.AddShip(1701, "Velmora", ours->GetPosition() + Ogre::Vector3(2000, 0, 0), "Zid");
    scan();
    ASSERT_TRUE(ours->AreHostilesDetected());
    for (const auto& o : orders)
        EXPECT_EQ(Order(o.command, station, o.target, true), CommandTestWorld::Text(o.refusal)) << o.command;

    // The raider gone off, the next scan clears the alarm.
    raider->SetStoredPosition(ours->GetPosition() + Ogre::Vector3(90000, 0, 0));
    scan();
    EXPECT_FALSE(ours->AreHostilesDetected());
    peace(" after the raid");
}

// Sent for the player's own faction while he controls one of its people,
// the fleet's attack becomes his mission: the fleet stays home, and the
// faction still remembers the planet of the station it went for.
TEST_F(StationCommands, AnAttackForThePlayersFactionBecomesHisMissionAndTheFleetWaits)
{
    Person* player = PersonFactory::Get()->InstantiateNamed("ostravine troop", "Player", -1);
    ASSERT_NE(player, nullptr);
    IntroSystem::Get()->SetPlayerMID(player->GetMID());
    InputSystem::Get()->SetControlledMID(player->GetMID());
    Person* officer = PersonFactory::Get()->InstantiateNamed("ostravine troop", "Officer", -1);
    ASSERT_NE(officer, nullptr);
    UniverseSystem::Get()->GetStation(ours->GetName(), false)->SetMissionOfficer(officer->GetMID());
    FleetOf(ours)->GetReserves().AddUnits(MobileType_Ship, "scout", 5);
    std::string message;
    ASSERT_TRUE(System()->ExecuteCommand(Faction_Ostravine, ours->GetMID(), Command_Station_LaunchFleet, message, false,
                                         theirs->GetMID(), true))
        << message;
    const Mission* battle =
        MissionSystem::Get()->FindMissionByTarget(MissionType_SpaceBattle, theirs->GetMID(), MobileType_Ship);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->GetFaction(), Faction_Ostravine);
    EXPECT_EQ(battle->GetHomeStationMID(), ours->GetMID());
    EXPECT_FALSE(FleetOf(ours)->IsLaunched());
    EXPECT_EQ(StrategySystem::Get()->GetFactionGoalList(Faction_Ostravine)->GetSpaceBattleTargetRecency(1502), 1);

    InputSystem::Get()->SetControlledMID(0);
    IntroSystem::Get()->SetPlayerMID(0);
}

// With a faction leader's communications access and its message not yet
// heard, the player is hailed by his faction's communications officer: first
// at 29 s, then at most every half minute, until he has heard it.
TEST_F(StationCommands, WithTheLeadersAccessThePlayersOfficerHailsHimEveryHalfMinuteUntilHeard)
{
    UsageDirectory::Get()->LoadXML(XML::OpenDocument(commandtest::kSheets + "usage.xml", "usage"));
    Person* player = PersonFactory::Get()->InstantiateNamed("ostravine troop", "Player", -1);
    Person* officer = PersonFactory::Get()->InstantiateNamed("ostravine troop", "Officer", -1);
    ASSERT_TRUE(player && officer);
    player->SetFaction(Faction_Ostravine);
    IntroSystem::Get()->SetPlayerMID(player->GetMID());
    UniverseSystem::Get()->GetStation(ours->GetName(), false)->SetCommunicationsOfficer(officer->GetMID());
    System()->Reset();
    System()->GrantComAccess();
    const auto hailedAt = [&](float time) {
        player->GetUsageData()->RemoveUsage(4, officer->GetMID());
        TimeSystem::Get()->SetGameTime(time);
        System()->Update();
        return player->GetUsageData()->HasUsage(4, officer->GetMID());
    };
    const int asserts = game.Asserts();
    EXPECT_FALSE(hailedAt(28.9f));
    EXPECT_TRUE(hailedAt(29.0f));
    EXPECT_FALSE(hailedAt(58.0f));
    EXPECT_TRUE(hailedAt(59.0f));
    System()->SetReceivedComAccessMessage(true);
    EXPECT_FALSE(hailedAt(120.0f)) << "heard";
    EXPECT_EQ(game.Asserts(), asserts);
    IntroSystem::Get()->SetPlayerMID(0);
}
