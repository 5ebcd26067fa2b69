// Pirate bands: made from the directory once the player has his third rank,
// at most three with a living leader, their ships and followers by his rank,
// leaving when their time is up unless held, a dead leader's band kept for
// good, and the bands in the save.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "ai/ActivityData.h"
#include "core/EnumMap.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/PirateSystem.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "objects/ComponentFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "story/IntroSystem.h"
#include "world/SceneWorld.h"
#include "world/Stellar.h"

using scenetest::Parse;

namespace
{
// Ends in a slash, so a file name can be added directly. Only the test of the sample directory
// reads from it.
const std::string kPirateSpreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";

// One band of the description: its leader flies "raider" with followers on
// "raider" too.
std::string PirateEntry(const std::string& name, const std::string& extra)
{
    // The extra text goes in just before the closing tag, so it has to be whole elements. The hull
    // elements are written even though they are empty, because an entry without the follower's is
    // reported. With a duration of 100 seconds, a band made at 1000 is overdue by the steps at
    // 1200.
    return "<pirate><name>" + name +
           "</name><person_template>marine</person_template><long_description>D</long_description><ship_name>" + name +
           "'s Ship</ship_name><ship_template>raider</ship_template><hull_override></hull_override>"
           "<follower_name>Crew</follower_name><follower_person_template>marine</follower_person_template>"
           "<follower_ship_name>Crew Ship</follower_ship_name><follower_ship_template>raider"
           "</follower_ship_template><follower_hull_override></follower_hull_override><crime>C</crime>"
           "<sec_duration>100</sec_duration>" +
           extra + "</pirate>";
}

// Ashkar, open to pirates, and Velmora, where the player is, of the home
// galaxy; the ship templates the bands fly.
class Pirates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string stellars;
        // Three systems take pirates, as many as there may be bands. Velmora below is in the same
        // galaxy but closed to them, and Sable is open but in another galaxy, so a band in either
        // was placed wrongly.
        for (const char* name : {"Ashkar", "Tiber", "Corvin"})
            stellars += std::string("<stellar><name>") + name +
                        "</name><galaxy>Virgo</galaxy><allow_pirates>true</allow_pirates></stellar>";
        world.LoadUniverse("<universe>" + stellars +
                           "<stellar><name>Velmora</name><galaxy>Virgo</galaxy><allow_pirates>false</allow_pirates>"
                           "</stellar><stellar><name>Sable</name><galaxy>Inner Reach</galaxy><allow_pirates>true"
                           "</allow_pirates></stellar></universe>");
        if (!PersonFactory::Get()->FindTemplate("marine"))
            PersonFactory::Get()->LoadXML(Parse(scenetest::kPeople));
        // Besides the raider that the entries name, the templates include the stronger ones that
        // the leader and the followers change to at higher ranks.
        ShipFactory::Get()->LoadXML(
            Parse("<ships><ship><template>raider</template><name>Raider</name><mesh>ShipFighter.mesh</mesh>"
                  "<upgrade_level>2</upgrade_level></ship><ship><template>pirate leader level 3</template><name>Corsair"
                  "</name><mesh>ShipFighter.mesh</mesh><upgrade_level>3</upgrade_level></ship><ship><template>pirate "
                  "leader level 4</template><name>Corsair</name><mesh>ShipFighter.mesh</mesh></ship><ship><template>"
                  "pirate follower level 2</template><name>Raider</name><mesh>ShipFighter.mesh</mesh></ship></ships>"));
        player = PersonFactory::Get()->Instantiate("marine");
        SceneSystem::Get()->EnterScene(player, UniverseSystem::Get()->GetStellar("Velmora", false),
                                       Ogre::Vector3::ZERO);
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        // The lowest rank at which bands gather, so a test can step at once without setting a
        // rank.
        SetRank(3);
        // Clears the bands and the time of the last step, so the first step of a test does not
        // have to wait for the interval of an earlier one.
        pirates()->Reset();
        TimeSystem::Get()->SetGameTime(1000.0f);
        // A fixed seed makes the random choices repeat from run to run. The tests still check
        // ranges and look bands up by name, so they do not depend on which choice is made.
        MathUtil::SeedRandom(5);
    }
    void TearDown() override
    {
        pirates()->Reset();
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
    }
    static PirateSystem* pirates() { return PirateSystem::Get(); }
    void SetRank(int rank) const { player->GetRankData()->SetRank(rank); }
    // The directory read afresh (a second reading is reported).
    static void Directory(const std::string& entries)
    {
        PirateSystem::Get()->LoadXML(Parse("<pirate_directory>" + entries + "</pirate_directory>"));
    }
    // Runs the step at the game time.
    static void StepAt(float time)
    {
        // The clock has to be set first, since Update compares it with the last step. Steps come
        // at least 10.81 seconds apart, which is why the tests move on by 11.
        TimeSystem::Get()->SetGameTime(time);
        PirateSystem::Get()->Update();
    }
    // The star system the band's ships are in, when they are all in one of
    // the home galaxy's; else empty.
    static std::string BandStellar(const PirateBand& band)
    {
        // The first ship sets the place and each later one must match it. A missing ship, a ship
        // in no scene, a scattered band and a band without ships all give the empty string.
        std::string where;
        for (MID mid : band.ships)
        {
            const Ship* ship = UniverseSystem::Get()->GetShip(mid);
            const Scene* scene = ship ? ship->GetOwnScene() : nullptr;
            if (!scene || (!where.empty() && scene->GetName() != where))
                return std::string();
            where = scene->GetName();
        }
        // Sable and Velmora are refused as well, so a name that does come back is Ashkar, Tiber or
        // Corvin.
        return where == "Sable" || where == "Velmora" ? std::string() : where;
    }

    scenetest::SceneWorld world{false, true};
    Person* player = nullptr;
};
}

TEST_F(Pirates, BandsGatherFromTheThirdRankAtMostThreeAndNeverOnceTheInvasionHasBegun)
{
    // Four entries, one more than the limit, so the fourth step stops at the limit and not for
    // want of a free description.
    Directory(PirateEntry("A", "") + PirateEntry("B", "") + PirateEntry("C", "") + PirateEntry("D", ""));
    SetRank(2);
    StepAt(1000.0f);
    EXPECT_TRUE(pirates()->GetActiveBands().empty()) << "rank 2";
    SetRank(3);
    // The same time as the step at rank 2. That step must not have started the 10.81 second wait,
    // or this one would make no band.
    StepAt(1000.0f);
    ASSERT_EQ(pirates()->GetActiveBands().size(), 1u);
    EXPECT_NE(world.LogText().find("PirateSystem::GeneratePirate: "), std::string::npos);
    // A copy, because the later steps add to the list of bands.
    const PirateBand band = pirates()->GetActiveBands().front();
    EXPECT_GE(band.ships.size(), 3u) << "the leader and two to four followers at rank 3";
    EXPECT_LE(band.ships.size(), 5u);
    EXPECT_NE(BandStellar(band), "") << "all in a star system of the home galaxy that takes pirates";
    const Ship* leaderShip = UniverseSystem::Get()->GetShip(band.ships.front());
    ASSERT_NE(leaderShip, nullptr);
    EXPECT_EQ(leaderShip->GetName(), band.desc + "'s Ship");
    EXPECT_EQ(leaderShip->GetFaction(), 5);
    // Only 5 seconds after the last step, so nothing may happen although three entries are still
    // free.
    StepAt(1005.0f);
    EXPECT_EQ(pirates()->GetActiveBands().size(), 1u) << "one step each 10.81 s";
    StepAt(1011.0f);
    StepAt(1022.0f);
    // The steps at 1011 and 1022 bring the second and third band. This one is due as well and must
    // not bring a fourth.
    StepAt(1033.0f);
    ASSERT_EQ(pirates()->GetActiveBands().size(), 3u) << "three at most";
    std::set<std::string> places;
    for (const PirateBand& each : pirates()->GetActiveBands())
        places.insert(BandStellar(each));
    EXPECT_EQ(places.size(), 3u) << "one band to a star system";

    // With the bands cleared, the limit of three can no longer be the reason why the next step
    // makes none.
    pirates()->Reset();
    AlienInvasionSystem::Get()->BeginInvasion();
    StepAt(1044.0f);
    EXPECT_TRUE(pirates()->GetActiveBands().empty()) << "the invasion has begun";
}

TEST_F(Pirates, ShipsAndFollowersGrowWithThePlayersRank)
{
    Directory(PirateEntry("None", "") + PirateEntry("Twelve", "<follower_number>12</follower_number>"));
    const PirateDesc* none = pirates()->FindPirateDesc("None");
    const PirateDesc* twelve = pirates()->FindPirateDesc("Twelve");
    ASSERT_TRUE(none && twelve);
    SetRank(7);
    // The number of followers is drawn at random, so it is drawn 30 times to test the range. An
    // entry with its own follower_number gives 12 on each draw, whatever the rank.
    for (int i = 0; i < 30; ++i)
    {
        const int followers = pirates()->GetFollowerCount(*none);
        EXPECT_GE(followers, 7);
        EXPECT_LE(followers, 9);
        EXPECT_EQ(pirates()->GetFollowerCount(*twelve), 12);
    }
    EXPECT_EQ(pirates()->GetFollowerShipTemplate(*none), "pirate follower level 2");
    struct Case
    {
        int rank;
        const char* leader;
    };
    // At rank 3 the leader flies the ship his entry names. The stronger templates take its place
    // by rank 6 and again by rank 8.
    for (const Case c : {Case{3, "raider"}, Case{6, "pirate leader level 3"}, Case{8, "pirate leader level 4"}})
    {
        SetRank(c.rank);
        EXPECT_EQ(pirates()->GetLeaderShipTemplate(*none), c.leader) << c.rank;
    }
    SetRank(6);
    // The followers change later than the leader: at rank 6 he already has the level 3 ship while
    // they still fly the entry's raider, and at rank 7 they have theirs.
    EXPECT_EQ(pirates()->GetFollowerShipTemplate(*none), "raider");
}

TEST_F(Pirates, ABandLeavesWhenItsTimeIsUpUnlessThePlayerIsWithItAndADeadLeadersBandStays)
{
    Directory(PirateEntry("Leaving", "") + PirateEntry("Dead", ""));
    // One band is made by each step. Which entry comes first is left open, so both are looked up
    // by name.
    StepAt(1000.0f);
    StepAt(1011.0f);
    ASSERT_EQ(pirates()->GetActiveBands().size(), 2u);
    const PirateBand* dead = pirates()->FindBandByDesc("Dead");
    const PirateBand* leaving = pirates()->FindBandByDesc("Leaving");
    ASSERT_TRUE(dead && leaving);
    // Copied now, because the band and its list of ships are gone when the test checks that the
    // ships were removed.
    const std::vector<MID> leavingShips = leaving->ships;
    // The dead leader's ship is destroyed with him aboard.
    delete UniverseSystem::Get()->GetMobile(dead->ships.front());
    // The player watches the leaving band: it stays past its time.
    SceneSystem::Get()->SetCurrentScene(UniverseSystem::Get()->GetStellar(BandStellar(*leaving), false));
    // The bands were made at 1000 and 1011 and last 100 seconds, so both are overdue. Only the
    // scene that the player watches keeps this one.
    StepAt(1200.0f);
    EXPECT_NE(pirates()->FindBandByDesc("Leaving"), nullptr);
    SceneSystem::Get()->SetCurrentScene(nullptr);
    StepAt(1211.0f);
    // The ships that leave are queued for deletion, so they can still be found until the queues
    // are flushed.
    SceneSystem::Get()->FlushDeleteQueues();
    EXPECT_EQ(pirates()->FindBandByDesc("Leaving"), nullptr) << "gone once the player has left";
    for (MID ship : leavingShips)
        EXPECT_EQ(UniverseSystem::Get()->GetMobile(ship), nullptr);
    // The lookup by description also finds a band without a leader, while the list of active bands
    // leaves it out. That is why both calls are used here.
    ASSERT_NE(pirates()->FindBandByDesc("Dead"), nullptr) << "kept without its leader";
    EXPECT_EQ(pirates()->FindBandByDesc("Dead")->leader, 0u);
    StepAt(1222.0f);
    StepAt(1233.0f);
    EXPECT_NE(pirates()->FindBandByDesc("Leaving"), nullptr) << "its description is free again";
    // The one active band is the new Leaving. The entry of the dead leader stays taken by the band
    // that was kept.
    EXPECT_EQ(pirates()->GetActiveBands().size(), 1u) << "the dead leader's description is never used again";

    // The save keeps both, the leaderless one inactive.
    const XmlElement saved = pirates()->SaveState();
    pirates()->Reset();
    // The time of the last step is written only once there has been one, and Reset has just
    // cleared it.
    EXPECT_FALSE(pirates()->SaveState().GetChild("m_tmLastUpdate")) << "no step run yet";
    pirates()->LoadState(saved);
    // The leader comes back as 0, so the band is still inactive after loading and its entry
    // remains taken.
    EXPECT_EQ(pirates()->FindBandByDesc("Dead")->leader, 0u);
    EXPECT_EQ(pirates()->GetActiveBands().size(), 1u);
}

TEST_F(Pirates, ADirectoryEntryWithoutTheFollowersHullIsReportedAndTheRestLoads)
{
    std::string broken = PirateEntry("Broken", "");
    const std::string hull = "<follower_hull_override></follower_hull_override>";
    // The text to cut must match PirateEntry letter for letter. If it were not found, erase would
    // throw for the position npos.
    broken.erase(broken.find(hull), hull.size());
    // Taken before the directory is read, so the comparison sees only what this reading adds.
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    Directory(broken + PirateEntry("Whole", ""));
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts + 1);
    EXPECT_EQ(world.LogText().find("has no follower_hull_override"), std::string::npos);
    // The incomplete entry is kept along with the whole one.
    EXPECT_EQ(pirates()->GetDescs().size(), 2u);
    EXPECT_NE(pirates()->FindPirateDesc("Whole"), nullptr);

    // The sample directory: three bands, one from the fifth rank, one whose
    // leader's death is remembered.
    PirateSystem::Get()->LoadXML(XML::OpenDocument(kPirateSpreadsheets + "pirate_directory.xml", "pirate_directory"));
    // Three and not five: reading a directory replaces the entries of the one before.
    ASSERT_EQ(pirates()->GetDescs().size(), 3u);
    int fromFive = 0;
    int withFlag = 0;
    for (const auto& desc : pirates()->GetDescs())
    {
        fromFive += desc->m_minPlayerRank == 5 ? 1 : 0;
        withFlag += desc->m_deathStoryFlag != 0 ? 1 : 0;
    }
    EXPECT_EQ(fromFive, 1);
    EXPECT_EQ(withFlag, 1);
}

// A band is made as its entry says: a band above the player's rank waits, the
// leader and his followers are pirates idling aboard their ships, and the
// leader's ship carries the death story flag. A Bounty mission on the
// leader's ship holds the band past its time, also once the invasion has
// begun; without it the band leaves.
TEST_F(Pirates, ABandIsCrewedAsItsEntrySaysAndABountyOnItsLeaderHoldsIt)
{
    // Later asks for the fifth rank and the player has the third, so Marked is the only entry that
    // can be used. The second step must find nothing to make.
    Directory(PirateEntry("Later", "<min_player_rank>5</min_player_rank>") +
              PirateEntry("Marked", "<death_story_flag>LittleJackKilled</death_story_flag>"));
    StepAt(1000.0f);
    StepAt(1011.0f);
    ASSERT_EQ(pirates()->GetActiveBands().size(), 1u) << "the band of the fifth rank waits";
    const PirateBand band = pirates()->GetActiveBands().front();
    EXPECT_EQ(band.desc, "Marked");
    // The order matters: the first ship is the leader's and the others are his followers', and the
    // check of the story flag relies on it.
    for (size_t i = 0; i < band.ships.size(); ++i)
    {
        SCOPED_TRACE(i);
        Ship* ship = UniverseSystem::Get()->GetShip(band.ships[i]);
        ASSERT_NE(ship, nullptr);
        Mobile* pilot = UniverseSystem::Get()->GetMobile(ship->GetPilotMID());
        ASSERT_NE(pilot, nullptr);
        EXPECT_EQ(pilot->GetFaction(), 5);
        EXPECT_EQ(pilot->AsPerson()->GetActivityData()->GetActivityType(), ActivityData::Activity_IdleShip);
        // The link runs both ways: the ship holds its pilot's MID and the pilot's possessions hold
        // the ship's.
        EXPECT_EQ(pilot->AsPerson()->GetPossessionData()->GetShipMID(), ship->GetMID());
        EXPECT_EQ(pilot->GetScene(), ship->GetScene()) << "aboard";
        // GetScene gives pilot and ship the same answer, so it cannot tell whether he is aboard.
        // GetOwnScene names the scene that he is in directly, and that must not be the one around
        // the ship.
        EXPECT_NE(pilot->GetOwnScene(), ship->GetScene()) << "inside the ship, not beside it";
        // Only the leader's ship carries the flag, as the number that the enum gives the name in
        // the entry. The followers' ships have 0.
        EXPECT_EQ(ship->GetDeathStoryFlag(), i == 0 ? GetEnum(EnumMap::StoryFlag, "LittleJackKilled") : 0);
    }
    EXPECT_EQ(UniverseSystem::Get()->GetShip(band.ships.front())->GetPilotMID(), band.leader);

    auto bounty = std::make_unique<Mission>(MissionType_Bounty, Faction_Ostravine);
    // The mission holds the band through the MID of the leader's ship, the first in the list.
    bounty->SetTargetShipMID(band.ships.front());
    MissionSystem::Get()->RegisterMission(std::move(bounty));
    // No band gathers once the invasion has begun, so the Marked found next is the old one, and
    // after it leaves no new one can take its name.
    AlienInvasionSystem::Get()->BeginInvasion();
    // 200 seconds after the band was made, twice its duration.
    StepAt(1200.0f);
    EXPECT_NE(pirates()->FindBandByDesc("Marked"), nullptr) << "held by the bounty";
    // Removes the one thing that holds the band, so it must leave at the next step.
    MissionSystem::Get()->DeleteAllMissions();
    StepAt(1211.0f);
    EXPECT_EQ(pirates()->FindBandByDesc("Marked"), nullptr) << "gone once nobody hunts it, invasion or not";
    // Ends the invasion begun above. TearDown resets the pirates and the player's MIDs, not the
    // invasion.
    AlienInvasionSystem::Get()->Reset();
}
