// Ranks and promotions: the rank tables of the game's factions, the player's
// reputation from his ship kills, the ranks given to new units and fleet
// ships, and rank points that promote the player with what each new rank
// unlocks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/CombatData.h"
#include "core/TextDirectory.h"
#include "items/PossessionData.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "missions/RankSystem.h"
#include "missions/SteamworksSystem.h"
#include "objects/Ship.h"
#include "story/EventSystem.h"
#include "story/TutorialSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionResources.h"
#include "strategy/StrategySystem.h"
#include "support/PersonHudWorld.h"
#include "support/TestSupport.h"
#include "world/UniverseSystem.h"

namespace
{
// Runs RankSystem in a small world that holds one player of Faction_Ostravine and his ship. Kills,
// ranks and points go in through the player's own data or AwardRankPoints; the results are read
// back from RankData, the ship, the missions, the faction's stock and the queued events. The
// systems are singletons, so the fixture registers the player and ship before each test and takes
// them out afterwards. Several tests note the assert total before a bad call and compare it after,
// which makes the report part of the expected result.
class Ranks : public ::testing::Test
{
protected:
    // The ship gets its MID of 1500 from the XML before it is added, and both mobiles are added
    // before IntroSystem is told their MIDs, so that a lookup by MID can find them.
    Ranks()
    {
        TextDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
        m_player = m_world.AddPlayer(Faction_Ostravine);
        m_ship = std::make_unique<Ship>();
        m_ship->LoadXML(ParseXml("<ship><MID>1500</MID><name>Kestrel</name></ship>"));
        UniverseSystem::Get()->AddMobile(m_player);
        UniverseSystem::Get()->AddMobile(m_ship.get());
        IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), m_ship->GetMID());
    }
    // This body runs before the members are destroyed, so UniverseSystem lets go of the ship and
    // the player while both still exist.
    ~Ranks() override
    {
        UniverseSystem::Get()->RemoveMobile(m_ship.get());
        UniverseSystem::Get()->RemoveMobile(m_player);
    }

    static RankSystem* Rank() { return RankSystem::Get(); }
    RankData* PlayerRank() const { return m_player->GetRankData(); }
    // Required points are running totals, not the price of one step: going from rank 3 to 4 takes
    // Required(4) - Required(3).
    int Required(int rank) const { return Rank()->GetRequiredRankPoints(m_player, rank); }
    // Writes rank and points directly, past AwardRankPoints, so no Promotion event is queued. The
    // caller has to pass points that fit the rank.
    void SetRank(int rank, int points) const
    {
        PlayerRank()->SetRank(rank);
        PlayerRank()->SetRankPoints(points);
    }
    // The queued events of a type, from the saved form of the event system.
    static std::vector<float> EventTimes(const std::string& type)
    {
        std::vector<float> times;
        const XmlElement saved = EventSystem::Get()->SaveState();
        for (const XmlElement& event : saved.Children("event"))
        {
            std::string name;
            float time = -1.0f;
            XML::ReadStdString(event, "type", name, true);
            XML::ReadFloat(event, "game_time", time, true);
            if (name == type)
                times.push_back(time);
        }
        return times;
    }

    PersonHudWorld m_world{Scene::KindNone};
    Person* m_player = nullptr;
    std::unique_ptr<Ship> m_ship;
};
}  // namespace

TEST_F(Ranks, ThePlayersReputationLevelFollowsHisShipKills)
{
    // The pairs sit on both sides of several steps: 34 kills are still level 3 and 35 are level 4,
    // 174 give 8 and 175 give 9. Level 10 starts at 220, and 5000 kills go no higher.
    const std::pair<int, int> levels[] = {{0, 0},   {4, 0},   {5, 1},   {9, 1},    {10, 2},   {34, 3},
                                          {35, 4},  {54, 4},  {55, 5},  {80, 6},   {110, 7},  {135, 8},
                                          {174, 8}, {175, 9}, {219, 9}, {220, 10}, {5000, 10}};
    for (const auto& [kills, level] : levels)
        EXPECT_EQ(RankSystem::GetRepLevel(kills), level) << kills << " kills";

    for (int kill = 0; kill < 35; ++kill)
        m_player->GetCombatData()->AddShipKill();
    EXPECT_EQ(Rank()->GetPlayerRepLevel(), 4);
    EXPECT_EQ(Rank()->GetRepLevelName(4), TextDirectory::Get()->LookupText("Level4"));
    EXPECT_NE(Rank()->GetRepLevelName(4), Rank()->GetRepLevelName(5));

    // The 35 kills are still recorded, but with both MIDs at 0 no player is found and the level
    // falls back to 0.
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    EXPECT_EQ(Rank()->GetPlayerRepLevel(), 0) << "without a player";
}

TEST_F(Ranks, ACounterPicksTheSameSequenceForTheSameRequests)
{
    struct Case
    {
        int max, counter, min;
        int result, counterAfter;
    };
    // The counter is raised first and then used: min + counter mod (max - min + 1). With max 5,
    // min 3 and counter 0 it becomes 1 and gives 4; from 1000 it becomes 0 and gives min.
    const Case cases[] = {
        {5, 1000, 3, 3, 0},  // past 1000 the counter starts again
        {5, 4, 3, 5, 5},     // 3 + 5 mod 3
        {5, 0, 3, 4, 1},
        {4, 7, 4, 4, 7},  // no choice: the counter stays
    };
    for (const Case& c : cases)
    {
        int counter = c.counter;
        EXPECT_EQ(RankSystem::PickFromCounter(c.max, counter, c.min), c.result) << c.max << " " << c.counter;
        EXPECT_EQ(counter, c.counterAfter) << c.max << " " << c.counter;
    }
    // A min above max is reported with one assert, and min is returned.
    const int asserts = m_world.NewAsserts();
    int counter = 2;
    EXPECT_EQ(RankSystem::PickFromCounter(3, counter, 5), 5) << "min above max";
    EXPECT_EQ(m_world.NewAsserts(), asserts + 1);
}

TEST_F(Ranks, NewUnitsAndFleetShipsAreRankedByTheirCounters)
{
    // The player's faction: the first two units ranked are veterans (3)
    // when low, then every sixth, thirteenth and twentieth unit above base is
    // higher.
    int counter = 0;
    // The third result below, 1 + 1 mod 3 = 2, fits a counter that the two veteran ranks left at
    // 0.
    EXPECT_EQ(Rank()->GetUnitRank(counter, Faction_Ostravine, 1), 3);
    EXPECT_EQ(Rank()->GetUnitRank(counter, Faction_Ostravine, 2), 3);
    EXPECT_EQ(Rank()->GetUnitRank(counter, Faction_Ostravine, 2), 1 + 1) << "1 + a pick of 0 to 2, counter at 1";
    std::vector<int> high;
    for (int request = 1; request <= 20; ++request)
    {
        // The counter starts at 0 on every pass, so the arguments never change. A higher rank can
        // only come from a count RankSystem keeps between calls.
        int fixed = 0;
        const int rank = Rank()->GetUnitRank(fixed, Faction_Ostravine, 6);
        // Packs request and rank into one number: request 6 with rank 7 becomes 67, request 13
        // becomes 137.
        if (rank > 6)
            high.push_back(request * 10 + rank);
    }
    EXPECT_EQ(high, (std::vector<int>{67, 137, 207})) << "request and rank, clamped to 7";

    // Another faction's unit of base 4: 2 + a pick of 0 to 2.
    counter = 0;
    // The counter runs through 1, 2, 3, 4, so the picks are 1, 2, 0, 1.
    std::vector<int> zid;
    for (int i = 0; i < 4; ++i)
        zid.push_back(Rank()->GetUnitRank(counter, Faction_Zid, 4));
    EXPECT_EQ(zid, (std::vector<int>{3, 4, 2, 3}));

    // This local Ship hides the game's Ship class for the rest of the test.
    struct Ship
    {
        int shipClass;
        std::vector<int> ranks;  // four ships of the class from one counter
    };
    // Class 8 chooses among three ranks: 3 + counter mod 3 gives 4, 5, 3, 4 for counters 1 to 4.
    // Classes 3 to 7 alternate between two ranks, the higher one first because the counter is
    // already 1 at the first pick.
    const Ship ships[] = {
        {1, {1, 1, 1, 1}}, {2, {1, 1, 1, 1}}, {3, {2, 1, 2, 1}}, {4, {3, 2, 3, 2}},
        {5, {3, 2, 3, 2}}, {6, {4, 3, 4, 3}}, {7, {4, 3, 4, 3}}, {8, {4, 5, 3, 4}},
    };
    for (const Ship& ship : ships)
    {
        int fleetCounter = 0;
        std::vector<int> ranks;
        for (int i = 0; i < 4; ++i)
            ranks.push_back(Rank()->GetFleetShipRank(fleetCounter, ship.shipClass));
        EXPECT_EQ(ranks, ship.ranks) << "class " << ship.shipClass;
    }
    // A class past 8 is reported and gets the lowest rank, 1.
    const int asserts = m_world.NewAsserts();
    int fleetCounter = 0;
    EXPECT_EQ(Rank()->GetFleetShipRank(fleetCounter, 9), 1);
    EXPECT_EQ(m_world.NewAsserts(), asserts + 1);
}

TEST_F(Ranks, TheRankTableGivesTitlesProgressAndPrivileges)
{
    // The player's faction has eight ranks, each asking for more points.
    ASSERT_EQ(Rank()->GetNumRanks(m_player), 8);
    for (int rank = 2; rank <= 8; ++rank)
        EXPECT_GT(Required(rank), Required(rank - 1)) << rank;
    const Faction* ostravine = FactionSystem::Get()->GetFaction(Faction_Ostravine);
    // Ranks count from 1 and the entries from 0, so rank 1 reads entry 0 and rank 3 reads entry 2.
    EXPECT_EQ(Rank()->GetRankTitle(m_player), ostravine->GetRankEntries()[0].m_title);
    SetRank(3, Required(3));
    EXPECT_EQ(Rank()->GetRankTitle(m_player), ostravine->GetRankEntries()[2].m_title);

    // Halfway to rank 4, and what a reward would do.
    const int half = (Required(4) - Required(3)) / 2;
    EXPECT_FLOAT_EQ(Rank()->GetRankProgress(m_player, half), static_cast<float>(half) / (Required(4) - Required(3)));
    // Meeting the required total exactly is enough; one point less is not.
    EXPECT_FALSE(Rank()->WouldReachNextRank(m_player, Required(4) - Required(3) - 1));
    EXPECT_TRUE(Rank()->WouldReachNextRank(m_player, Required(4) - Required(3)));

    // The last rank: full, and nothing further to reach.
    SetRank(8, Required(8) + 500);
    EXPECT_FLOAT_EQ(Rank()->GetRankProgress(m_player, 0), 1.0f);
    EXPECT_FALSE(Rank()->WouldReachNextRank(m_player, 1000));

    // The own ship's privilege names the player's ship, the commander's his
    // faction.
    EXPECT_NE(Rank()->GetRankPrivilegeText(Faction_Ostravine, 2).find("Kestrel"), std::string::npos);
    const std::string commander = Rank()->GetRankPrivilegeText(Faction_Ostravine, 8);
    EXPECT_NE(commander.find(TextDirectory::Get()->LookupText("Ostravine")), std::string::npos);
    EXPECT_EQ(commander.find('$'), std::string::npos);
    EXPECT_EQ(Rank()->GetRankPrivilegeText(Faction_Ostravine, 9), "");
    EXPECT_EQ(Rank()->GetRankPrivilegeText(Faction_Pirate, 2), "") << "a faction without ranks";

    // A faction without a table has no ranks to ask about.
    Person* pirate = m_world.Add(Faction_Pirate, Ogre::Vector3(5, 0, 0));
    // The two pirate calls together add one assert and the alien's progress call adds another, so
    // the totals are compared against this one starting value.
    const int asserts = m_world.NewAsserts();
    EXPECT_EQ(Rank()->GetRequiredRankPoints(pirate, 2), 99999);
    EXPECT_FALSE(Rank()->WouldReachNextRank(pirate, 1000));
    EXPECT_EQ(m_world.NewAsserts(), asserts + 1);
    Person* alien = m_world.Add(Faction_Alien, Ogre::Vector3(7, 0, 0));
    EXPECT_FLOAT_EQ(Rank()->GetRankProgress(alien, 0), 0.0f) << "a faction without a record";
    EXPECT_EQ(m_world.NewAsserts(), asserts + 2);
}

TEST_F(Ranks, TheObjectsOfThePlayersFactionAreOpenToHimFromRankThree)
{
    Person* comrade = m_world.Add(Faction_Ostravine, Ogre::Vector3(5, 0, 0));
    Person* stranger = m_world.Add(Faction_Zid, Ogre::Vector3(6, 0, 0));
    EXPECT_FALSE(Rank()->HasRankAccess(comrade));
    EXPECT_TRUE(Rank()->HasRankAccess(stranger));
    // The start station is an exception to the rank rule. It is set back to 0 before the rank goes
    // up, so the last check can pass on rank 3 alone.
    IntroSystem::Get()->SetStartStationMID(comrade->GetMID());
    EXPECT_TRUE(Rank()->HasRankAccess(comrade)) << "his start station";
    IntroSystem::Get()->SetStartStationMID(0);
    SetRank(3, Required(3));
    EXPECT_TRUE(Rank()->HasRankAccess(comrade));
}

TEST_F(Ranks, AnAwardCrossingTwoRanksPromotesTwiceWithOneEvent)
{
    const float now = GameNow();
    // The player starts at rank 1 with 0 points, so this one award passes the totals of ranks 2
    // and 3. Promotion does not use points up: he keeps all of them.
    EXPECT_TRUE(Rank()->AwardRankPoints(Required(3), m_player));
    EXPECT_EQ(PlayerRank()->GetRank(), 3);
    EXPECT_EQ(PlayerRank()->GetRankPoints(), Required(3));
    const std::vector<float> promotions = EventTimes("Promotion");
    // Stops the test on a wrong count, since the next line reads the first element.
    ASSERT_EQ(promotions.size(), 1u);
    EXPECT_FLOAT_EQ(promotions[0], now + 10.0f);
    // Rank 2 made the ship his own.
    EXPECT_EQ(m_player->GetPossessionData()->GetShipMID(), m_ship->GetMID());
    EXPECT_EQ(m_ship->GetPilotMID(), m_player->GetMID());
    EXPECT_TRUE(TutorialSystem::Get()->IsFlightInstructionQueued());

    // Points short of the next rank promote no one.
    EXPECT_FALSE(Rank()->AwardRankPoints(1, m_player));
    EXPECT_EQ(PlayerRank()->GetRank(), 3);
    EXPECT_EQ(EventTimes("Promotion").size(), 1u);
}

TEST_F(Ranks, RefusedAwardsChangeNothing)
{
    Person* alien = m_world.Add(Faction_Alien, Ogre::Vector3(5, 0, 0));
    // Four refused awards must give four asserts: zero points, negative points, no person, and a
    // faction without a record.
    const int asserts = m_world.NewAsserts();
    EXPECT_FALSE(Rank()->AwardRankPoints(0, m_player));
    EXPECT_FALSE(Rank()->AwardRankPoints(-5, m_player));
    EXPECT_FALSE(Rank()->AwardRankPoints(5, nullptr));
    EXPECT_FALSE(Rank()->AwardRankPoints(5000, alien)) << "a faction without a record";
    EXPECT_EQ(m_world.NewAsserts(), asserts + 4);
    EXPECT_EQ(PlayerRank()->GetRankPoints(), 0);
    EXPECT_EQ(PlayerRank()->GetRank(), 1);
    EXPECT_EQ(alien->GetRankData()->GetRankPoints(), 0);
    EXPECT_TRUE(EventTimes("Promotion").empty());
}

TEST_F(Ranks, TheFactionCommanderTakesOverHisFaction)
{
    // Two open missions of his faction: the one nobody took is dropped.
    auto open = std::make_unique<Mission>(MissionType_SpaceBattle, Faction_Ostravine);
    // Ownership moves to MissionSystem; the raw pointer is kept to read the stage after the
    // promotion.
    Mission* openBattle = MissionSystem::Get()->RegisterMission(std::move(open));
    auto taken = std::make_unique<Mission>(MissionType_Invasion, Faction_Ostravine);
    // The assignee is what keeps this mission open. Its stage stays MissionStage_Unassigned, so
    // the stage alone would not tell the two missions apart.
    taken->SetAssignedTo(m_player->GetMID());
    Mission* takenInvasion = MissionSystem::Get()->RegisterMission(std::move(taken));
    // Starts the stock at 40, so the 500 expected later shows that the promotion brings it to that
    // figure and does not add 500 to it.
    FactionSystem::Get()->LoadState(ParseXml(
        "<FactionSystem><faction_resource><name>Ostravine</name><resources>40</resources><built_troops>0</built_troops>"
        "<built_ships>0</built_ships><built_battleships>0</built_battleships><built_stations>0</built_stations>"
        "<built_buildings>0</built_buildings><built_turrets>0</built_turrets><built_fliers>0</built_fliers>"
        "<built_mechs>0</built_mechs><next_unique_name_index>0</next_unique_name_index></faction_resource>"
        "</FactionSystem>"));
    FactionResources* stock = FactionSystem::Get()->GetFactionResources(Faction_Ostravine);
    ASSERT_NE(stock, nullptr);

    // Placed exactly on the total for rank 7, so the award of the difference just reaches rank 8.
    SetRank(7, Required(7));
    const float now = GameNow();
    EXPECT_TRUE(Rank()->AwardRankPoints(Required(8) - Required(7), m_player));
    EXPECT_EQ(PlayerRank()->GetRank(), 8);
    EXPECT_FALSE(StrategySystem::Get()->IsPlayerFactionStrategyAutomated());
    EXPECT_EQ(stock->GetResources(), 500);
    EXPECT_EQ(openBattle->GetStage(), MissionStage_CannotBeCompleted);
    EXPECT_EQ(takenInvasion->GetStage(), MissionStage_Unassigned);
    // Comparing whole lists also proves that each event was queued just once. The event at 5040
    // comes 2160 ahead of the invasion at 7200.
    EXPECT_EQ(EventTimes("UnlockComAccess"), (std::vector<float>{now + 1200.0f}));
    EXPECT_EQ(EventTimes("AlienInvasion"), (std::vector<float>{now + 7200.0f}));
    EXPECT_EQ(EventTimes("CartographerBadFeeling"), (std::vector<float>{now + 5040.0f}));

    // The last rank: more points, no promotion.
    EXPECT_FALSE(Rank()->AwardRankPoints(1000, m_player));
    EXPECT_EQ(PlayerRank()->GetRank(), 8);
    EXPECT_EQ(EventTimes("Promotion").size(), 1u);
    // Neither mission pointer may be used after this call.
    MissionSystem::Get()->DeleteAllMissions();
}

TEST_F(Ranks, PromotionsAndDefeatedFactionsAreThePlayersAccomplishments)
{
    TempDir dir;
    SteamworksSystem* steam = SteamworksSystem::Get();
    // The store is opened, the stats are requested, and RunCallbacks delivers them, in that order;
    // the accomplishments below are checked only once they have arrived.
    steam->OpenStore(dir.Path() + "/stats.txt");
    steam->RequestStats();
    steam->RunCallbacks();
    ASSERT_TRUE(steam->HaveStatsBeenReceived());
    AccomplishmentsSystem* deeds = AccomplishmentsSystem::Get();

    Rank()->AwardRankPoints(Required(3), m_player);
    EXPECT_TRUE(deeds->IsAccomplishmentSet(Accomplishment_Rank3)) << "the new rank";
    EXPECT_FALSE(deeds->IsAccomplishmentSet(Accomplishment_Rank2)) << "one award for one promotion";

    deeds->OnFactionDefeated(Faction_Ostravine);
    EXPECT_FALSE(deeds->IsAccomplishmentSet(Accomplishment_DefeatOstravine)) << "his own faction";
    deeds->OnFactionDefeated(Faction_Zid);
    deeds->OnFactionDefeated(Faction_Pirate);
    EXPECT_TRUE(deeds->IsAccomplishmentSet(Accomplishment_DefeatZid));
    // The test asks for no save, so the award itself must have reached the file by now.
    EXPECT_NE(ReadTextFile(dir.Path() + "/stats.txt").find("achievement:DefeatZid=1"), std::string::npos);
}
