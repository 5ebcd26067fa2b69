// Battles away from the player: the exchange roll, the order in which a side
// gives up its ships, the waits before a fight is decided, the losers leaving
// the star system, a station's loss on its planet, the station's alarm and
// the counters of the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "fleets/BattleSimSystem.h"
#include "fleets/FleetSystem.h"
#include "fleets/NewsSystem.h"
#include "fleets/SpaceBattleNewsItem.h"
#include "fleets/StellarCombatBounds.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/PersonFactory.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "strategy/ReserveUnit.h"
#include "story/IntroSystem.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "world/Landscape.h"
#include "world/SceneWorld.h"
#include "world/StationRooms.h"
#include "world/Stellar.h"

using scenetest::Parse;

namespace
{
// A fight between Ostravine and Zid ships in Ashkar, away from the player,
// with the Ostravine station of Velmora Prime among them when asked.
class SpaceBattle : public ::testing::Test
{
protected:
    // The order matters: the universe has to be loaded before Ashkar and Velmora Station can be
    // looked up by name, and the planet needs ashkar to enter. Both battle systems are reached
    // through Get() and shared by the tests, so they are cleared first.
    void SetUp() override
    {
        FleetSystem::Get()->ResetState();
        BattleSimSystem::Get()->Reset();
        world.LoadUniverse("<universe><stellar><name>Ashkar</name><galaxy>Inner Reach</galaxy></stellar>"
                           "<station><name>Velmora Station</name><entrance_position>0 1 0</entrance_position>"
                           "</station><landscape><name>Velmora Prime</name></landscape></universe>");
        ashkar = UniverseSystem::Get()->GetStellar("Ashkar", false);
        station = UniverseSystem::Get()->GetStation("Velmora Station", false);
        // Ties the test's ids together: ship 900 carries this station and planet 901 is the one it
        // orbits. The tests reuse these numbers for the carrier, the invasion target and the
        // colony, so a change here has to be made there too.
        station->LoadState(Parse("<station><mid_associated_ship>900</mid_associated_ship><faction>Ostravine"
                                 "</faction><mid_orbit_planet>901</mid_orbit_planet></station>"));
        auto* planet = new Planet();
        planet->LoadXML(Parse("<planet><MID>901</MID><name>Velmora Prime</name><planet_type>rocky</planet_type>"
                              "<planet_size_type>small planet</planet_size_type><space_material>none"
                              "</space_material><galaxy_view_material>none</galaxy_view_material></planet>"));
        SceneSystem::Get()->EnterScene(planet, ashkar, Ogre::Vector3::ZERO);
        // A clock at 1000 leaves room to date a fight back: now - 80 is 920, still positive and
        // not to be mistaken for the -1 that stands for no fight.
        TimeSystem::Get()->SetGameTime(1000.0f);
        // Fights are decided by random rolls. A fixed seed gives each test the same starting
        // point, whatever ran before it.
        MathUtil::SeedRandom(7);
    }
    void TearDown() override
    {
        FleetSystem::Get()->ResetState();
        BattleSimSystem::Get()->Reset();
    }

    // A ship of the faction in Ashkar: level is its strength, or a station
    // or battleship.
    Ship* Add(StellarCombatBounds& side, int level, const char* kind = "")
    {
        // The name takes the MID before it is raised, so the ship with MID 1200 is called "Ship
        // 1200".
        Ship* ship = scenetest::MakeNamedShip(nextMID, "Ship " + std::to_string(nextMID), "Beacon.mesh");
        ++nextMID;
        ship->SetFaction(side.GetFaction());
        ship->SetUpgradeLevel(level);
        ship->SetStation(std::string(kind) == "station");
        ship->SetBattleship(std::string(kind) == "battleship");
        // nextMID has already moved on here, so MID 1200 stands at x = 1201, the next ship at
        // 1202, and no two ships of a test share a place.
        SceneSystem::Get()->EnterScene(ship, ashkar, Ogre::Vector3(float(nextMID), 0, 0));
        side.AddShip(ship);
        return ship;
    }
    // Asks by MID and not through a Ship pointer, so it can be used for ships that a fight has
    // taken out of the star system.
    bool InAshkar(MID mid) const { return ashkar->GetMobile(mid) != nullptr; }

    // With the engine: a battle's end is read from the ships' hulls.
    scenetest::SceneWorld world{true};
    // Both pointers are looked up from UniverseSystem in SetUp and are not owned by the fixture.
    Stellar* ashkar = nullptr;
    Station* station = nullptr;
    // Starts well above 900 and 901, which the station's ship and the planet use.
    MID nextMID = 1200;
};
}

TEST(BattleRoll, ASideWinsInProportionToItsStrengthGrownByItsBonus)
{
    struct Case
    {
        const char* what;
        int a;
        int b;
        float bonusA;
        float bonusB;
        // The part of the rolls side A should win: its grown strength over the sum of both. With
        // 10 against 10 and a bonus of 1.0, A counts as 20, so 20 / 30 = 2/3; with 6 against 6 and
        // 0.5 for B, B counts as 9, so A gets 6 / 15.
        double share;
    };
    const Case cases[] = {
        {"equal sides", 10, 10, 0.0f, 0.0f, 0.5},
        {"three to one", 3, 1, 0.0f, 0.0f, 0.75},
        {"a doubling bonus", 10, 10, 1.0f, 0.0f, 2.0 / 3.0},
        {"a bonus worth less than a point is cut off", 10, 10, 0.05f, 0.0f, 0.5},
        {"the other side's bonus", 6, 6, 0.0f, 0.5f, 6.0 / 15.0},
    };
    // Over 20000 rolls the share of an even fight strays by about 0.0035 (one standard deviation),
    // so the 0.015 allowed below is more than four times that.
    constexpr int kRolls = 20000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Seeded anew for each case, so that adding or moving a case does not change the rolls of
        // the others.
        MathUtil::SeedRandom(3);
        int wins = 0;
        for (int i = 0; i < kRolls; ++i)
            wins += BattleSimSystem::RollExchange(c.a, c.b, c.bonusA, c.bonusB) ? 1 : 0;
        EXPECT_NEAR(double(wins) / kRolls, c.share, 0.015);
    }
    // One seed, one sequence of outcomes.
    std::vector<bool> first;
    std::vector<bool> second;
    for (std::vector<bool>* run : {&first, &second})
    {
        // Both runs start from the same seed, so the 50 outcomes must agree one by one and not
        // just in their total.
        MathUtil::SeedRandom(11);
        for (int i = 0; i < 50; ++i)
            run->push_back(BattleSimSystem::RollExchange(4, 7, 0.3f, 0.0f));
    }
    EXPECT_EQ(first, second);
}

TEST_F(SpaceBattle, ALosingSideGivesUpItsShipsFirstThenItsBattleshipsAndItsStationLast)
{
    StellarCombatBounds side(Faction_Zid);
    // Hides the fixture's station: this is an ordinary ship marked as a station by Add. The four
    // ships are added in mixed order, so the expected order is neither the order of adding nor its
    // reverse.
    Ship* station = Add(side, 0, "station");
    Ship* first = Add(side, 2);
    Ship* battleship = Add(side, 0, "battleship");
    Ship* last = Add(side, 3);
    std::vector<Ship*> order;
    // PickVictim only chooses; the ship stays in the side until RemoveShip takes it out. Without
    // that call the loop would not end, as it stops at the null returned for a side with no ships.
    while (Ship* victim = BattleSimSystem::PickVictim(side.GetShips()))
    {
        order.push_back(victim);
        side.RemoveShip(victim);
    }
    EXPECT_EQ(order, (std::vector<Ship*>{last, first, battleship, station}));
}

TEST_F(SpaceBattle, AFightIsDecidedAfterItsWaitAndTheLosersLeaveTheStarSystem)
{
    // Five ships of level 3 against five of level 1 give the 15 and 5 power that the log line is
    // checked for at the end.
    StellarCombatBounds ours(Faction_Ostravine);
    StellarCombatBounds theirs(Faction_Zid);
    for (int i = 0; i < 5; ++i)
        Add(ours, 3);
    for (int i = 0; i < 5; ++i)
        Add(theirs, 1);
    const float now = GameNow();
    // One second short of the wait: the call returns false, and the count below shows that it cost
    // neither side a ship.
    EXPECT_FALSE(BattleSimSystem::Get()->SimulateSpaceBattle(ashkar, now - 74.0f, &ours, &theirs))
        << "a fight waits 75 s";
    EXPECT_EQ(ours.GetShips().size() + theirs.GetShips().size(), 10u);
    EXPECT_FALSE(BattleSimSystem::Get()->SimulateSpaceBattle(ashkar, -1.0f, &ours, &theirs)) << "no fight began";

    // The MIDs are noted before the fight, because lost ships are removed from their sides and
    // could not be listed afterwards.
    std::vector<MID> all;
    for (const StellarCombatBounds* side : {&ours, &theirs})
        for (const Ship* ship : side->GetShips())
            all.push_back(ship->GetMID());
    ASSERT_TRUE(BattleSimSystem::Get()->SimulateSpaceBattle(ashkar, now - 80.0f, &ours, &theirs));
    // The rolls decide who wins, so the test does not assume that the stronger side does. It reads
    // the winner from the side that still has ships.
    const bool oursWon = !ours.GetShips().empty();
    // Two unequal bools mean that exactly one side is empty: a draw with both empty fails here
    // just as a fight left undecided does.
    EXPECT_NE(oursWon, !theirs.GetShips().empty()) << "one side has no ship left";
    const StellarCombatBounds& winner = oursWon ? ours : theirs;
    int present = 0;
    for (MID mid : all)
        present += InAshkar(mid) ? 1 : 0;
    // Together with the loop below this accounts for all ten ships: if three of the winner's are
    // left, three MIDs are found in Ashkar, and they are those three.
    EXPECT_EQ(present, static_cast<int>(winner.GetShips().size())) << "every lost ship is gone from Ashkar";
    for (const Ship* ship : winner.GetShips())
        EXPECT_TRUE(InAshkar(ship->GetMID()));
    EXPECT_NE(world.LogText().find("BattleSimSystem::SimulateSpaceBattle: Ashkar, Ostravine(5 ships, 15 power) -vs- "
                                   "Zid(5 ships, 5 power)"),
              std::string::npos)
        << world.LogText();
    EXPECT_NE(world.LogText().find("BattleSimSystem::SimulateSpaceBattle result: Ashkar, "), std::string::npos);
}

TEST_F(SpaceBattle, ADecidedFightIsBookedAsABattleThatMakesTheNewsAndIsCounted)
{
    // The news system may already exist. The test creates one only when there is none, and in that
    // case also destroys it at the end.
    const bool ownNews = !NewsSystem::Get();
    if (ownNews)
        NewsSystem::Create();
    // Each side's ships belong to a home station far from the fight.
    StellarCombatBounds ours(Faction_Ostravine);
    StellarCombatBounds theirs(Faction_Zid);
    std::vector<MID> homes;
    for (const StellarCombatBounds* side : {&ours, &theirs})
    {
        Ship* home = scenetest::MakeNamedShip(nextMID, side == &ours ? "Our Home" : "Their Home", "Beacon.mesh");
        home->SetFaction(side->GetFaction());
        // The homes are in Ashkar too, but 400000 units out on either side, while the fighting
        // ships stand near x = 1200.
        SceneSystem::Get()->EnterScene(home, ashkar, Ogre::Vector3(0, 0, side == &ours ? 400000.0f : -400000.0f));
        homes.push_back(nextMID++);
    }
    for (int i = 0; i < 5; ++i)
        Add(ours, 2)->SetHomeBaseMID(homes[0]);
    for (int i = 0; i < 5; ++i)
        Add(theirs, 2)->SetHomeBaseMID(homes[1]);
    FleetSystem* fleets = FleetSystem::Get();
    // The simulation books the losses with FleetSystem as it goes. The battle stays open there,
    // and is not yet counted, until FleetSystem::Update finds it over.
    ASSERT_TRUE(BattleSimSystem::Get()->SimulateSpaceBattle(ashkar, GameNow() - 80.0f, &ours, &theirs));
    const bool oursWon = !ours.GetShips().empty();
    ASSERT_EQ(fleets->GetSpaceBattleRecords().size(), 1u) << "every loss booked into one battle";
    EXPECT_EQ(fleets->GetSpaceBattleRecords().front().GetStellarName(), "Ashkar");
    EXPECT_EQ(BattleSimSystem::Get()->GetNumSpaceBattlesFought(), 0) << "counted once it is over";

    // The clock has to move on before Update, which then closes the record, raises the counter and
    // hands the battle to the news.
    world.SetGameTime(GameNow() + 2.0f);
    fleets->Update();
    EXPECT_TRUE(fleets->GetSpaceBattleRecords().empty()) << "one side is gone from the box";
    EXPECT_EQ(BattleSimSystem::Get()->GetNumSpaceBattlesFought(), 1);
    // The cast relies on the news type asked for matching the class. A null result stays null
    // through static_cast, so the check below still catches missing news.
    const auto* news = static_cast<const SpaceBattleNewsItem*>(NewsSystem::Get()->FindNewsOfType(NewsType_SpaceBattle));
    ASSERT_NE(news, nullptr) << "five ships lost or more make the news";
    EXPECT_EQ(news->GetStellarName(), "Ashkar");
    EXPECT_EQ(news->GetWinner(), oursWon ? Faction_Ostravine : Faction_Zid);
    EXPECT_EQ(news->GetLoser(), oursWon ? Faction_Zid : Faction_Ostravine);
    EXPECT_EQ(news->GetLoserLosses().size(), 5u);
    // Each side began with five ships, so the winner's losses are five less the survivors: with
    // three left, two must be listed.
    EXPECT_EQ(news->GetWinnerLosses().size(), 5u - (oursWon ? ours : theirs).GetShips().size());
    if (ownNews)
        NewsSystem::Destroy();
}

TEST_F(SpaceBattle, AStationsDefendersGainARandomBonusHalvedInFullAtThePlayersStartStation)
{
    Dock* dock = nullptr;
    // MID 900 is the station's associated ship from SetUp, which is what links this carrier to
    // Velmora Station. The dock is only there to be passed along; the test makes no use of it.
    Ship* carrier = scenetest::MakeCarrier(station, ashkar, 900, Ogre::Vector3(0, 0, 5000), dock);
    carrier->SetFaction(Faction_Ostravine);
    StellarCombatBounds withStation(Faction_Ostravine);
    withStation.AddShip(carrier);
    StellarCombatBounds withoutStation(Faction_Ostravine);
    Add(withoutStation, 3);
    struct Case
    {
        const char* what;
        const StellarCombatBounds* opponents;
        MID startStation;
        float low;
        float high;
    };
    // The ranges follow from the 0.3 passed to FightBonus: with a station 0.3 + 0.3 = 0.6 up to
    // 0.3 + 0.7 = 1.0, and half of that, 0.3 to 0.5, when the station is the start station.
    // Without a station nothing random is added, so low and high are equal.
    const Case cases[] = {
        {"no station: the underdog's share alone", &withoutStation, 0, 0.3f, 0.3f},
        {"a station: the share and 0.3 to 0.7", &withStation, 0, 0.6f, 1.0f},
        {"the start station: half of both", &withStation, 900, 0.3f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IntroSystem::Get()->SetStartStationMID(c.startStation);
        // Both start outside the expected ranges, on the wrong side, so the first bonus drawn
        // replaces them both.
        float lowest = 2.0f;
        float highest = -1.0f;
        for (int i = 0; i < 200; ++i)
        {
            const float bonus = BattleSimSystem::FightBonus(0.3f, *c.opponents);
            lowest = std::min(lowest, bonus);
            highest = std::max(highest, bonus);
        }
        EXPECT_GE(lowest, c.low - 1e-5f);
        EXPECT_LE(highest, c.high + 1e-5f);
        // For a fixed bonus the spread is 0, which always passes against -1. For a random one, 200
        // draws must spread over more than 0.1, half the width of the narrowest range, 0.3 to 0.5.
        EXPECT_GT(highest - lowest, c.low == c.high ? -1.0f : 0.1f) << "a random share";
    }
    // The fixture's TearDown does not touch IntroSystem, so the start station has to be put back
    // here or it would carry over to later tests.
    IntroSystem::Get()->SetStartStationMID(0);
}

TEST_F(SpaceBattle, ALostStationIsRememberedOnItsPlanetWithItsOwnerAndItsDestroyer)
{
    StellarCombatBounds ours(Faction_Ostravine);
    StellarCombatBounds theirs(Faction_Zid);
    Dock* dock = nullptr;
    Ship* carrier = scenetest::MakeCarrier(station, ashkar, 900, Ogre::Vector3(0, 0, 5000), dock);
    carrier->SetFaction(Faction_Ostravine);
    ours.AddShip(carrier);
    // Twelve battleships against a station: the station falls.
    for (int i = 0; i < 12; ++i)
        Add(theirs, 0, "battleship");
    ASSERT_TRUE(BattleSimSystem::Get()->SimulateSpaceBattle(ashkar, GameNow() - 80.0f, &ours, &theirs));
    // The fight is rolled, so the station's fall is required first: the planet's memory can only
    // be checked after a loss.
    ASSERT_TRUE(ours.GetShips().empty()) << "the station held against twelve battleships";
    // The landscape is found by the planet's name. Ship 900 leads to Velmora Station, that to
    // planet 901 in its orbit, and that planet is called Velmora Prime like the landscape.
    const Landscape* landscape = UniverseSystem::Get()->GetLandscape("Velmora Prime", false);
    ASSERT_NE(landscape, nullptr);
    EXPECT_EQ(landscape->GetStationDestroyedBy(), Faction_Zid);
    EXPECT_EQ(landscape->GetDestroyedStationOwnedBy(), Faction_Ostravine);
    // The loss is dated at the moment the fight is decided, not at its start 80 s earlier.
    EXPECT_FLOAT_EQ(landscape->GetTimeStationDestroyed(), GameNow());
    EXPECT_FALSE(InAshkar(900));
}

TEST_F(SpaceBattle, AFightAtThePlayersStationWaitsLongerAndSoundsTheAlarmUntilFiveSecondsAfterTheLast)
{
    Dock* dock = nullptr;
    Ship* carrier = scenetest::MakeCarrier(station, ashkar, 900, Ogre::Vector3(0, 0, 5000), dock);
    carrier->SetFaction(Faction_Ostravine);
    StellarCombatBounds ours(Faction_Ostravine);
    StellarCombatBounds theirs(Faction_Zid);
    ours.AddShip(carrier);
    Add(theirs, 1);
    // Making the station the current scene is what turns this into a fight at the player's
    // station.
    SceneSystem::Get()->SetCurrentScene(station);
    BattleSimSystem* sim = BattleSimSystem::Get();
    const float now = GameNow();
    // 100 s is past the usual wait of 75 s but short of 150 s, so a refusal here shows that the
    // longer wait applies.
    EXPECT_FALSE(sim->SimulateSpaceBattle(ashkar, now - 100.0f, &ours, &theirs)) << "the player's station waits 150 s";
    // The alarm is set by the call that returned false: it sounds while the fight is still
    // undecided.
    EXPECT_FLOAT_EQ(sim->GetStationAlarmTime(), now);
    sim->UpdateStationAlarm();
    EXPECT_FLOAT_EQ(sim->GetStationAlarmTime(), now) << "the alarm sounds on";
    // Half a second past the five, to stay clear of the limit itself. No fight was simulated in
    // between, so the alarm time is still the old one.
    TimeSystem::Get()->SetGameTime(now + 5.5f);
    sim->UpdateStationAlarm();
    EXPECT_FLOAT_EQ(sim->GetStationAlarmTime(), -1.0f) << "the alarm stopped 5 s after the last fight";
    // The current scene outlives the test unless it is cleared here, as TearDown leaves it alone.
    SceneSystem::Get()->SetCurrentScene(nullptr);
}

TEST_F(SpaceBattle, TheCountersAndAPendingAlarmComeBackFromTheSave)
{
    BattleSimSystem* sim = BattleSimSystem::Get();
    // With no alarm pending the element is left out of the save altogether instead of being
    // written as -1.
    EXPECT_FALSE(sim->SaveState().GetChild("m_tmSoundStationAlarm")) << "no alarm pending";
    // The counters already stand at 2 and 1 when the same numbers are loaded. Loading has to
    // replace them: adding would give 4 and 2 further down.
    sim->CountSpaceBattleFought();
    sim->CountSpaceBattleFought();
    sim->CountPlanetBattleFought();
    sim->LoadState(Parse("<BattleSimSystem><space_battles_fought>2</space_battles_fought><m_tmSoundStationAlarm>"
                         "12.5</m_tmSoundStationAlarm><planet_battles_fought>1</planet_battles_fought>"
                         "</BattleSimSystem>"));
    const XmlElement saved = sim->SaveState();
    // Cleared between saving and loading, so the values checked at the end can only come from the
    // saved element.
    sim->Reset();
    EXPECT_EQ(sim->GetNumSpaceBattlesFought(), 0);
    sim->LoadState(saved);
    EXPECT_EQ(sim->GetNumSpaceBattlesFought(), 2);
    EXPECT_EQ(sim->GetPlanetBattlesFought(), 1);
    EXPECT_FLOAT_EQ(sim->GetStationAlarmTime(), 12.5f);
}

namespace
{
// Both templates are used as MobileType_Person in the reserves. Only the combat data tells a troop
// from a mech, so the tests that need them apart count by template name.
const char* const kBattlePeople = "<people>"
                                  "<person><template>trooper</template><name>Trooper</name><mesh>Person.mesh</mesh>"
                                  "<combat_data><is_troop>true</is_troop></combat_data></person>"
                                  "<person><template>clanker</template><name>Clanker</name><mesh>Person.mesh</mesh>"
                                  "<combat_data><is_mech>true</is_mech></combat_data></person>"
                                  "</people>";

// An Ostravine troop force from Velmora Station landed on Velmora Prime, a
// Zid colony whose surface nobody walks on.
class PlanetBattle : public SpaceBattle
{
protected:
    // The base set-up comes first, because it puts planet 901 into the scene and CreateColony
    // looks that planet up. The force and the colony share planet 901 and faction Zid, which makes
    // the one the target of the other.
    void SetUp() override
    {
        SpaceBattle::SetUp();
        FactionSystem::Get()->LoadFactions(
            XML::OpenDocument(std::string(TALMIREK_STAGE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        PersonFactory::Get()->LoadXML(Parse(kBattlePeople));
        DropShipSystem::Get()->ResetState();
        // CreateTroopInvasionForce gives back a key, not the force; the object itself is fetched
        // with a second call and stays with DropShipSystem.
        force = DropShipSystem::Get()->GetTroopInvasionForce(
            DropShipSystem::Get()->CreateTroopInvasionForce(900, Faction_Ostravine));
        force->SetTarget(901, Faction_Zid);
        force->SetDisembarkTime(GameNow());
        colony = ColonySystem::Get()->CreateColony(UniverseSystem::Get()->GetMobile(901), Faction_Zid);
    }
    // Undoes the derived part before the base. The colony is looked up again by its planet and not
    // taken from the member, since a battle may have removed it.
    void TearDown() override
    {
        DropShipSystem::Get()->ResetState();
        if (Colony* left = ColonySystem::Get()->GetColonyOnPlanet(901))
            ColonySystem::Get()->RemoveColony(left);
        SpaceBattle::TearDown();
    }
    // Reads through the colony member, so it may only be called while the colony still stands.
    int CountOf(int type) const { return colony->GetReserves().CountOfType(type); }

    TroopInvasionForce* force = nullptr;
    Colony* colony = nullptr;
};
}

TEST_F(PlanetBattle, AColonyOfBuildingsOnlyFallsWithoutAFightAndIsRemembered)
{
    ASSERT_NE(colony, nullptr);
    // Buildings alone put up no defence, so two troopers are enough to take the colony.
    colony->GetReserves().AddUnits(MobileType_Building, "dome", 3);
    force->GetReserves().AddUnits(MobileType_Person, "trooper", 2);
    BattleSimSystem::Get()->SimulatePlanetBattle(force);
    EXPECT_EQ(ColonySystem::Get()->GetColonyOnPlanet(901), nullptr) << "the colony is gone";
    EXPECT_EQ(force->GetEnemyBuildingDestroyed(), 3);
    // Three buildings with four to six people each make 3 x 4 = 12 to 3 x 6 = 18. These people are
    // not in the reserve; they only show up in the count of the dead.
    EXPECT_GE(force->GetEnemyTroopDestroyed(), 12) << "four to six people with each building";
    EXPECT_LE(force->GetEnemyTroopDestroyed(), 18);
    EXPECT_EQ(force->GetReserves().CountOfType(MobileType_Person), 2) << "the attackers lost nobody";
    const Landscape* landscape = UniverseSystem::Get()->GetLandscape("Velmora Prime", false);
    EXPECT_EQ(landscape->GetColonyDestroyedBy(), Faction_Ostravine);
    EXPECT_EQ(landscape->GetDestroyedColonyOwnedBy(), Faction_Zid);
    EXPECT_NE(world.LogText().find("BattleSimSystem::SimulatePlanetBattle: Velmora Prime. atk=Ostravine (base "
                                   "MID:900) def=Zid win=Ostravine"),
              std::string::npos);
}

TEST_F(PlanetBattle, WithoutStrengthOnEitherSideNothingChanges)
{
    // The same kind of colony as in the test before, but the force's reserve is left empty. With
    // no attacker to take it, the colony and its building stay.
    colony->GetReserves().AddUnits(MobileType_Building, "dome", 1);
    BattleSimSystem::Get()->SimulatePlanetBattle(force);
    EXPECT_NE(ColonySystem::Get()->GetColonyOnPlanet(901), nullptr);
    EXPECT_EQ(CountOf(MobileType_Building), 1);
    EXPECT_EQ(force->GetEnemyBuildingDestroyed(), 0);
}

TEST_F(PlanetBattle, AStrongDefenceThrowsTheForceBackLosingFliersFirstAndAMechNeverGoesAsATroop)
{
    // The mech stands first in the reserve: the troops lost are the
    // trooper's, the mech is counted as a mech.
    colony->GetReserves().AddUnits(MobileType_Person, "clanker", 2);
    colony->GetReserves().AddUnits(MobileType_Flier, "hawk", 2);
    colony->GetReserves().AddUnits(MobileType_Person, "trooper", 5);
    colony->GetReserves().AddUnits(MobileType_Turret, "gun", 4);
    force->GetReserves().AddUnits(MobileType_Person, "trooper", 3);
    BattleSimSystem::Get()->SimulatePlanetBattle(force);
    ASSERT_NE(ColonySystem::Get()->GetColonyOnPlanet(901), nullptr) << "the colony held";
    EXPECT_EQ(force->GetReserves().CountOfType(MobileType_Person), 0) << "the force is wiped out";
    EXPECT_EQ(force->GetFriendlyTroopDestroyed(), 3);
    const int fliersLost = 2 - CountOf(MobileType_Flier);
    const int othersLost =
        force->GetEnemyTroopDestroyed() + force->GetEnemyTurretDestroyed() + force->GetEnemyMechDestroyed();
    // Reads as "if anything else was lost, both fliers were lost too". It holds however many
    // losses the rolls bring, even none.
    EXPECT_TRUE(othersLost == 0 || fliersLost == 2) << "the fliers go before any other unit";
    EXPECT_EQ(force->GetEnemyFlierDestroyed(), fliersLost);
    int mechs = 0;
    int troops = 0;
    // CountOf cannot separate the two, as both are persons, so the survivors are added up by
    // template. What is missing from the 2 mechs and 5 troopers must match the force's two
    // counters.
    for (const ReserveUnit& unit : colony->GetReserves().GetUnits())
    {
        mechs += unit.m_template == "clanker" ? unit.m_number : 0;
        troops += unit.m_template == "trooper" ? unit.m_number : 0;
    }
    EXPECT_EQ(2 - mechs, force->GetEnemyMechDestroyed());
    EXPECT_EQ(5 - troops, force->GetEnemyTroopDestroyed());
}

// The attackers' reserve gives up its fighters in its order as the losses
// require, mechs as well as troops: a force thrown back loses its mechs with
// its troops, a force that wins cheaply keeps the mech behind its troops.
TEST_F(PlanetBattle, AttackingMechsFallWithTheirForceAndOnlyAsTheLossesReachThem)
{
    // Two hundred turrets are far more than six attackers can beat, so the force is lost wherever
    // the mech stands. A single turret is beaten, at a loss small enough to leave the mech behind
    // the troops untouched.
    const struct
    {
        int turrets;
        bool mechFirst;
        bool forceWipedOut;
    } cases[] = {{200, true, true}, {200, false, true}, {1, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.turrets) + " turrets" + (c.mechFirst ? ", mech first" : ""));
        // A colony that fell in an earlier case is set up again; one that held is kept, and its
        // remaining turrets are cleared below so that each case has exactly its own number.
        if (!ColonySystem::Get()->GetColonyOnPlanet(901))
            colony = ColonySystem::Get()->CreateColony(UniverseSystem::Get()->GetMobile(901), Faction_Zid);
        colony->GetReserves().EditUnits().clear();
        colony->GetReserves().AddUnits(MobileType_Turret, "gun", c.turrets);
        // A new force for each case instead of the fixture's, so that reserves and loss counters
        // start from nothing.
        TroopInvasionForce* attack = DropShipSystem::Get()->GetTroopInvasionForce(
            DropShipSystem::Get()->CreateTroopInvasionForce(900, Faction_Ostravine));
        ASSERT_NE(attack, nullptr);
        attack->SetTarget(901, Faction_Zid);
        attack->SetDisembarkTime(GameNow());
        ReserveData& attackers = attack->GetReserves();
        // Units are lost in the order in which they were added, so adding the mech before or after
        // the troopers is what sets its place.
        if (c.mechFirst)
            attackers.AddUnits(MobileType_Person, "clanker", 1);
        attackers.AddUnits(MobileType_Person, "trooper", 5);
        if (!c.mechFirst)
            attackers.AddUnits(MobileType_Person, "clanker", 1);
        BattleSimSystem::Get()->SimulatePlanetBattle(attack);
        int mechs = 0;
        int troops = 0;
        for (const ReserveUnit& unit : attackers.GetUnits())
        {
            mechs += unit.m_template == "clanker" ? unit.m_number : 0;
            troops += unit.m_template == "trooper" ? unit.m_number : 0;
        }
        if (c.forceWipedOut)
        {
            ASSERT_NE(ColonySystem::Get()->GetColonyOnPlanet(901), nullptr) << "the colony held";
            EXPECT_EQ(mechs, 0) << "the mech went with its force";
            EXPECT_EQ(troops, 0);
            // The attackers' losses share one counter, mechs included: 5 troopers and 1 mech make
            // 6. The defenders' mechs, by contrast, have a counter of their own.
            EXPECT_EQ(attack->GetFriendlyTroopDestroyed(), 6);
        }
        else
        {
            EXPECT_EQ(ColonySystem::Get()->GetColonyOnPlanet(901), nullptr) << "the colony fell";
            EXPECT_EQ(mechs, 1) << "the losses never reached the mech behind the troops";
            EXPECT_GE(troops, 1) << "at most a turret's worth of strength was lost";
            // The mech survived, so the counter holds troopers only: with 4 left, it must be 1.
            EXPECT_EQ(attack->GetFriendlyTroopDestroyed(), 5 - troops);
        }
    }
}
