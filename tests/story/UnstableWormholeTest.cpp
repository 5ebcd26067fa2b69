// The story's unstable wormholes and dreams: when the check runs and opens
// the next wormhole with its two linked ends, the half hour after a
// collapse, the collapse itself; a dream's spirit creature, its end by time
// or by death, and the player waking in his own body when the object he
// left is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "missions/MissionData.h"
#include "missions/RankData.h"
#include "combat/CombatData.h"
#include "combat/HealthData.h"
#include "objects/DeviceFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "objects/WormholeFactory.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "support/ObjectWorld.h"
#include "support/SceneSupport.h"
#include "world/Landscape.h"
#include "world/Stellar.h"

namespace
{
// The rune flag that the entry in StoryXml asks for and that the tests later hand to the player.
// Both sides take it from here, so the name in the data and the name looked up in the enum can't
// drift apart.
const char* const kRuneFlag = "RuneOfTheSun";

// Builds one wormhole entry and one dream entry that fit each other and the fixture: both name
// Dreamland and the same begin flag, the two star systems are those of the constructor, and the
// 500 rank points are what the player is given there.
std::string StoryXml()
{
    // The flags differ from one another, so a test that reads one back also shows that it was not
    // mixed up with its neighbour. The rune's name is wrapped in std::string because a literal and
    // a char pointer can't be joined with a plus.
    const std::string wormhole = "<unstable_wormhole><reveal_at_rank_points>500</reveal_at_rank_points>"
                                 "<wormhole_start_stellar>Velmora</wormhole_start_stellar>"
                                 "<wormhole_start_position>100 0 0</wormhole_start_position>"
                                 "<wormhole_end_stellar>Ashkar</wormhole_end_stellar>"
                                 "<wormhole_end_position>0 0 900</wormhole_end_position>"
                                 "<dream_sequence>Dreamland</dream_sequence>"
                                 "<unlock_dream_sequence_flag>Tutorial_TalkedToTrainer</unlock_dream_sequence_flag>"
                                 "<dream_sequence_begin_flag>Tutorial_ChallengeRaceDone</dream_sequence_begin_flag>"
                                 "<upload_energy_reading_flag>RevealPyroclast</upload_energy_reading_flag>"
                                 "<unlock_wormhole_flag>AlienInvasionBegan</unlock_wormhole_flag>"
                                 "<acquire_rune_flag>" +
                                 std::string(kRuneFlag) +
                                 "</acquire_rune_flag>"
                                 "<solve_mission_flag>OutstandingCartographerBadFeeling</solve_mission_flag>"
                                 "<beacon_reveal_mid>77</beacon_reveal_mid></unstable_wormhole>";
    // The numbers are chosen to be traceable in the dream test: begun at 100, a duration of 60
    // ends after 160, and the multipliers turn the wolf's health of 101 and melee damage of 10
    // into 151 and 20.
    const std::string dream = "<dream_sequence><planet>Dreamland</planet><duration>60</duration>"
                              "<start_position>5 0 7</start_position><start_rotation>1 0 0 0</start_rotation>"
                              "<creature>wolf</creature><creature_dam_mult>2</creature_dam_mult>"
                              "<creature_health_mult>1.5</creature_health_mult><intro_text>DREAM_IN</intro_text>"
                              "<exit_text>DREAM_OUT</exit_text>"
                              "<begin_story_flag>Tutorial_ChallengeRaceDone</begin_story_flag></dream_sequence>";
    return "<StorySystem>" + wormhole + dream + "</StorySystem>";
}

// A small universe with one ready wormhole entry, one dream and a player who qualifies for both.
// The story, intro and input systems are singletons that outlive a test, so whatever is set in
// them here or in a test has to be cleared in the destructor.
class StoryWorldTest : public ::testing::Test
{
protected:
    // The order matters: the star systems must exist before they are looked up and given planets,
    // the templates must be loaded before the pilot is instantiated, and the player must exist
    // before his MID and rank points are set.
    StoryWorldTest()
    {
        world.LoadUniverse("<universe><stellar><name>Velmora</name></stellar><stellar><name>Ashkar</name></stellar>"
                           "<stellar><name>Virgo 314</name></stellar>"
                           "<landscape><name>Dreamland</name></landscape></universe>");
        velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
        ashkar = UniverseSystem::Get()->GetStellar("Ashkar", false);
        // Each end of a wormhole needs a planet in its star system, and the tests read these two
        // names back from the ends. The MIDs 600 and 601 stay clear of the ships' 700 to 702.
        AddPlanet(velmora, "Velmora Prime", 600, Ogre::Vector3(0, 0, 0));
        AddPlanet(ashkar, "Ashkar Minor", 601, Ogre::Vector3(0, 0, 1000));
        // The name Rift is there to be overridden: an opened end is expected to be called
        // "Unstable Wormhole". The wormhole stellar, in contrast, is expected to come through from
        // the template unchanged.
        WormholeFactory::Get()->LoadXML(
            ParseElement("<wormholes><wormhole><template>unstable wormhole</template><name>Rift</name>"
                         "<stability>Chaotic</stability><wormhole_stellar>Chaotic Wormhole</wormhole_stellar>"
                         "</wormhole></wormholes>"));
        // A base health of 101 times 1.5 is 151.5, so the expected 151 also shows that the
        // fraction is dropped; an even base would hide that.
        PersonFactory::Get()->LoadXML(
            ParseElement("<people><person><template>wolf</template><name>Wolf</name>"
                         "<health_data><base_health>101</base_health><max_health>101</max_health></health_data>"
                         "<combat_data><melee_damage>10</melee_damage></combat_data></person>"
                         "<person><template>pilot</template><name>Ilsa</name></person></people>"));
        StorySystem::Get()->LoadXML(ParseElement(StoryXml()));
        player = PersonFactory::Get()->Instantiate("pilot");
        SceneSystem::Get()->EnterScene(player, velmora, Ogre::Vector3::ZERO);
        // The first MID is the player's person and the second his ship, with 0 for no ship. The
        // collapse test sets the second one, since the collapse depends on which ship leaves.
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        // Exactly the entry's threshold, so the entry is ready from the start and a test that
        // wants it held back must lower the points.
        player->GetRankData()->SetRankPoints(500);
        TimeSystem::Get()->SetGameTime(0.0f);
    }
    // This body runs before the members are destroyed, so the systems let go of their state and
    // MIDs while the world's objects still exist.
    ~StoryWorldTest() override
    {
        StorySystem::Get()->Reset();
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        InputSystem::Get()->SetControlledMID(0);
    }

    // The position is set before the planet enters the scene. Nothing here keeps the pointer, so a
    // test that wants the planet gone has to take it out of the scene and delete it itself.
    static void AddPlanet(Stellar* stellar, const std::string& name, int mid, const Ogre::Vector3& at)
    {
        auto* planet = new Planet();
        planet->LoadXML(ParseElement("<planet><name>" + name + "</name><MID>" + std::to_string(mid) +
                                     "</MID><planet_type>rocky</planet_type></planet>"));
        planet->SetStoredPosition(at);
        PutInScene(*stellar, planet);
    }
    // All ships share one name, so the MID alone tells them apart; a test must pass one that is
    // not yet in use.
    static Ship* AddShip(Stellar* stellar, int mid)
    {
        auto* ship = new Ship();
        ship->LoadXML(ParseElement("<ship><name>Kestrel</name><MID>" + std::to_string(mid) + "</MID></ship>"));
        PutInScene(*stellar, ship);
        return ship;
    }
    // Counts only wormholes that are still open. A collapsed one stays among the scene's mobiles
    // until the delete queue is processed, and without the IsDeleteQueued test it would be counted
    // as open.
    static std::vector<Wormhole*> WormholesIn(Stellar* stellar)
    {
        std::vector<Wormhole*> found;
        for (const auto& [mid, mobile] : stellar->GetMobiles())
            if (mobile->IsMobileType(MobileType_Wormhole) && !mobile->IsDeleteQueued())
                found.push_back(mobile->AsWormhole());
        return found;
    }
    // Jumps the clock to an absolute time and ticks once, however much time was skipped. To see
    // two checks a test must therefore call it twice, with more than 10.63 seconds between the
    // times.
    static void TickAt(float time)
    {
        TimeSystem::Get()->SetGameTime(time);
        StorySystem::Get()->Tick();
    }
    // Reads an internal value by way of the save, as text. The comparisons are therefore with
    // strings such as "9.63" or "100", and they cover the saved form as well.
    static std::string Saved(const char* key) { return ChildText(StorySystem::Get()->SaveState(), key); }

    ObjectWorld world;
    Stellar* velmora = nullptr;
    Stellar* ashkar = nullptr;
    Person* player = nullptr;
};
}

TEST_F(StoryWorldTest, TheCheckRunsFirstAt963ThenEvery1063Seconds)
{
    // The player's rank points are short: each check runs and opens nothing.
    player->GetRankData()->SetRankPoints(499);
    struct Case
    {
        float time;
        const char* lastCheck;
    };
    // The first check is due at 9.63 and the next 10.63 seconds after the last one that ran. From
    // 9.63 that makes 20.26, so 19.63 is too early and 20.27 is due; from 20.27 it makes 30.90, so
    // 30.0 changes nothing.
    const Case cases[] = {{9.62f, ""}, {9.63f, "9.63"}, {19.63f, "9.63"}, {20.27f, "20.27"}, {30.0f, "20.27"}};
    for (const Case& c : cases)
    {
        TickAt(c.time);
        // The time of the check is recorded even though the check opened nothing, and it is this
        // time that the next interval is counted from.
        EXPECT_EQ(c.lastCheck, Saved("m_tmLastNewUnstableWormholeCheck")) << "at " << c.time;
    }
    EXPECT_TRUE(WormholesIn(velmora).empty());
    // Rank points equal to the entry's open it.
    player->GetRankData()->SetRankPoints(500);
    // The last check ran at 20.27, so one is due from 30.90 on and this tick runs it. Only the
    // rank points have changed since the checks that opened nothing.
    TickAt(40.89f);
    EXPECT_EQ(1u, WormholesIn(velmora).size());
}

TEST_F(StoryWorldTest, AReadyEntryOpensBothEndsLinkedWithItsFlagsAndOnlyOneAtATime)
{
    // One tick past 9.63 is enough for the first check, which opens both ends at once.
    TickAt(10.0f);
    const std::vector<Wormhole*> first = WormholesIn(velmora);
    const std::vector<Wormhole*> second = WormholesIn(ashkar);
    ASSERT_EQ(1u, first.size());
    ASSERT_EQ(1u, second.size());
    EXPECT_NE(std::string::npos, world.LogText().find("StorySystem::CreateNewWormhole from Velmora to Ashkar"));
    const Wormhole* a = first[0];
    const Wormhole* b = second[0];
    EXPECT_EQ("Unstable Wormhole", a->GetName());
    // The link must hold in both directions, each end naming the other's MID.
    EXPECT_EQ(b->GetMID(), a->GetLinkedWormholeMID());
    EXPECT_EQ(a->GetMID(), b->GetLinkedWormholeMID());
    // The first planet is the one at the wormhole's own end and the second the one at the far end,
    // so the two ends hold them in opposite order.
    EXPECT_EQ("Velmora Prime", a->GetPlanet1());
    EXPECT_EQ("Ashkar Minor", a->GetPlanet2());
    EXPECT_EQ("Ashkar Minor", b->GetPlanet1());
    EXPECT_EQ("Chaotic Wormhole", b->GetWormholeStellar());
    EXPECT_EQ(Ogre::Vector3(100, 0, 0), a->GetStoredPosition());
    EXPECT_EQ("Dreamland", a->GetDreamSequence());
    EXPECT_EQ(GetEnum(EnumMap::StoryFlag, "AlienInvasionBegan"), a->GetUnlockWormholeFlag());
    const int rune = GetEnum(EnumMap::StoryFlag, kRuneFlag);
    EXPECT_EQ(rune, a->GetAcquireRuneFlag());
    EXPECT_EQ(rune, b->GetAcquireRuneFlag());
    // The unlock flag is carried by the start end alone, and 0 means no flag; the rune flag is on
    // both ends.
    EXPECT_EQ(0, b->GetUnlockWormholeFlag());
    // The system keeps the start end, in Velmora, as its current wormhole.
    EXPECT_EQ(a, StorySystem::Get()->GetUnstableWormhole());
    ASSERT_NE(nullptr, StorySystem::Get()->GetUnstableWormholeDesc());
    EXPECT_EQ(std::vector<MID>{77}, StorySystem::Get()->GetUnstableWormholeDesc()->m_beaconRevealMIDs);
    // Without a station to give the mission, the wormhole stays without one.
    EXPECT_NE(std::string::npos, world.LogText().find("failed mission assignment - no stations left"));

    // While it is open no other opens.
    TickAt(30.0f);
    // At 30 a check is due again, 20 seconds after the last, and the player's rank points still
    // suffice. A second wormhole would show here if the open one did not hold it back.
    EXPECT_EQ(1u, WormholesIn(velmora).size());
}

TEST_F(StoryWorldTest, AStarSystemWithoutAPlanetMakesNoEndAtAll)
{
    // The mobiles are gathered first because taking one from the scene changes the map that is
    // being walked.
    std::vector<Mobile*> planets;
    for (const auto& [mid, mobile] : ashkar->GetMobiles())
        planets.push_back(mobile);
    for (Mobile* planet : planets)
    {
        // Out of the scene before the delete, or the scene would be left with a pointer to a
        // destroyed planet.
        TakeFromScene(*ashkar, planet);
        delete planet;
    }
    // The two ticks are 11 seconds apart, more than the 10.63 between checks, so the attempt is
    // made twice. The missing planet is at the far end, which would betray a start end made in
    // Velmora before the far one was found impossible.
    TickAt(10.0f);
    TickAt(21.0f);
    EXPECT_TRUE(WormholesIn(velmora).empty()) << "no end is left behind";
    EXPECT_NE(std::string::npos, world.LogText().find("StorySystem::CreateNewWormhole: no planet in Ashkar"));
}

TEST_F(StoryWorldTest, ThePlayerLeavingWithTheRuneCollapsesItAndTheNextWaitsHalfAnHour)
{
    TickAt(10.0f);
    Wormhole* entry = WormholesIn(velmora).at(0);
    Ship* ship = AddShip(velmora, 700);
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), ship->GetMID());
    // Records on the ship which wormhole it came through and where it leads. The other ship gets
    // the same exit, so the two differ only in whether they are the player's.
    ship->SetWormholeExit(entry->GetMID(), Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "Ashkar");
    Ship* other = AddShip(velmora, 701);
    other->SetWormholeExit(entry->GetMID(), Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "Ashkar");

    // Before the rune is taken, and for another ship, it stays open.
    StorySystem::Get()->OnExitWormhole(ashkar, ship);
    // The flag is added between the two calls so that each lacks just one condition: the first has
    // the player's ship without the rune, the second has the rune with another ship.
    player->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, kRuneFlag));
    StorySystem::Get()->OnExitWormhole(ashkar, other);
    EXPECT_EQ(1u, WormholesIn(velmora).size());
    EXPECT_FALSE(StorySystem::Get()->HasStoryText());

    // Only the clock is moved, without a tick, so no check runs in between and the collapse is
    // recorded at exactly 100.
    TimeSystem::Get()->SetGameTime(100.0f);
    StorySystem::Get()->OnExitWormhole(ashkar, ship);
    EXPECT_TRUE(WormholesIn(velmora).empty());
    EXPECT_TRUE(WormholesIn(ashkar).empty());
    EXPECT_EQ("UNSTABLE_WORMHOLE_COLLAPSE", StorySystem::Get()->GetStoryText());
    EXPECT_EQ("100", Saved("m_tmUnstableWormholeCollapse"));

    // The rune taken, this entry never opens again; a second entry waits for
    // the half hour after the collapse.
    StorySystem::Get()->LoadXML(ParseElement(
        "<StorySystem><unstable_wormhole><reveal_at_rank_points>0</reveal_at_rank_points>"
        "<wormhole_start_stellar>Ashkar</wormhole_start_stellar><wormhole_start_position>0 0 0"
        "</wormhole_start_position><wormhole_end_stellar>Velmora</wormhole_end_stellar>"
        "<wormhole_end_position>0 0 0</wormhole_end_position><dream_sequence>Dreamland</dream_sequence>"
        "<unlock_dream_sequence_flag>RevealPyroclast</unlock_dream_sequence_flag><dream_sequence_begin_flag>"
        "RevealPyroclast</dream_sequence_begin_flag><upload_energy_reading_flag>RevealPyroclast"
        "</upload_energy_reading_flag><unlock_wormhole_flag>RevealPyroclast</unlock_wormhole_flag>"
        "<acquire_rune_flag>RuneOfTheVoid</acquire_rune_flag><solve_mission_flag>RevealPyroclast"
        "</solve_mission_flag><beacon_reveal_mid>1</beacon_reveal_mid></unstable_wormhole></StorySystem>"));
    // Walks a copy of the map, because processing the queue removes mobiles from the scene's own
    // one.
    for (const auto& [mid, mobile] : std::map<MID, Mobile*>(velmora->GetMobiles()))
        if (mobile->IsDeleteQueued())
            velmora->ProcessDeleteQueue(0.0f, true);
    ashkar->ProcessDeleteQueue(0.0f, true);
    // The half hour is 1800 seconds, so with the collapse at 100 the wait ends at 1900, and 1899
    // is one second short.
    TickAt(1899.0f);
    EXPECT_TRUE(WormholesIn(ashkar).empty()) << "before the half hour";
    // Past 1900 and also 11 seconds after the previous tick. A time such as 1905 would be past the
    // half hour but too soon for the next check, due 10.63 seconds after 1899.
    TickAt(1910.0f);
    EXPECT_EQ(1u, WormholesIn(ashkar).size()) << "at the next check after it";
}

TEST_F(StoryWorldTest, ADreamMovesTheControlIntoAStrongerCreatureAndEndsStrictlyAfterItsTime)
{
    // The dream must remember who had the control when it began, because that is whom it returns
    // it to.
    InputSystem::Get()->SetControlledMID(player->GetMID());
    TimeSystem::Get()->SetGameTime(100.0f);
    ASSERT_TRUE(StorySystem::Get()->BeginDreamSequence("Dreamland"));
    const MID creatureMID = StorySystem::Get()->GetSpiritCreature();
    Person* creature = UniverseSystem::Get()->GetPerson(creatureMID);
    ASSERT_NE(nullptr, creature);
    EXPECT_EQ("SPIRIT_CREATURE", creature->GetName());
    EXPECT_EQ(UniverseSystem::Get()->GetLandscape("Dreamland", false), creature->GetOwnScene());
    EXPECT_EQ(Ogre::Vector3(5, 0, 7), creature->GetStoredPosition());
    // 101 times 1.5 is 151.5, cut to 151; the damage below is 10 times 2.
    EXPECT_FLOAT_EQ(151.0f, creature->GetHealthData()->GetMaxHealth());
    EXPECT_FLOAT_EQ(20.0f, creature->GetCombatData()->GetMeleeDamage());
    EXPECT_EQ(creatureMID, InputSystem::Get()->GetControlledMID());
    EXPECT_TRUE(player->GetMissionData()->HasStoryFlag(GetEnum(EnumMap::StoryFlag, "Tutorial_ChallengeRaceDone")));
    EXPECT_EQ("DREAM_IN", StorySystem::Get()->GetStoryText());

    // A save keeps it running by its planet.
    const XmlElement saved = StorySystem::Get()->SaveState();
    EXPECT_EQ("Dreamland", ChildText(saved, "cur_dream_sequence"));
    // The state is cleared and read back from the saved element alone, so the end at 160 checked
    // below rests on what the save restored and not on what BeginDreamSequence left in memory.
    StorySystem::Get()->Reset();
    StorySystem::Get()->LoadState(saved);
    ASSERT_TRUE(StorySystem::Get()->IsDreamSequenceActive());
    EXPECT_FLOAT_EQ(60.0f, StorySystem::Get()->GetDreamSequenceDuration());

    // Begun at 100 with a duration of 60, the dream still runs when exactly 60 seconds have passed
    // and ends at the first tick beyond.
    TickAt(160.0f);
    EXPECT_TRUE(StorySystem::Get()->IsDreamSequenceActive()) << "not at 160 exactly";
    TickAt(160.01f);
    EXPECT_FALSE(StorySystem::Get()->IsDreamSequenceActive());
    EXPECT_EQ(player->GetMID(), InputSystem::Get()->GetControlledMID());
    EXPECT_EQ("DREAM_OUT", StorySystem::Get()->GetStoryText());
    // The creature is only queued for deletion at this point, which is why the pointer taken at
    // the start can still be used.
    EXPECT_TRUE(creature->IsDeleteQueued());
}

TEST_F(StoryWorldTest, TheCreaturesDeathEndsTheDreamAndAGoneBodyWakesThePlayersPerson)
{
    // Made from the same template as the dream's creature, so its death shows that the creature is
    // recognised as an individual and not by its kind.
    Person* bystander = PersonFactory::Get()->Instantiate("wolf");
    SceneSystem::Get()->EnterScene(bystander, velmora, Ogre::Vector3::ZERO);
    Ship* ship = AddShip(velmora, 702);
    InputSystem::Get()->SetControlledMID(ship->GetMID());
    ASSERT_TRUE(StorySystem::Get()->BeginDreamSequence("Dreamland"));
    EXPECT_FALSE(StorySystem::Get()->OnSpiritCreatureKilled(bystander));
    EXPECT_TRUE(StorySystem::Get()->IsDreamSequenceActive());

    // The ship the player left is gone: he wakes in his own body.
    TakeFromScene(*velmora, ship);
    // Deleted after leaving the scene, so the MID that the dream remembers no longer leads to an
    // object. Ending the dream then has to fall back on the person set in IntroSystem.
    delete ship;
    Mobile* creature = UniverseSystem::Get()->GetMobile(StorySystem::Get()->GetSpiritCreature());
    EXPECT_TRUE(StorySystem::Get()->OnSpiritCreatureKilled(creature));
    EXPECT_FALSE(StorySystem::Get()->IsDreamSequenceActive());
    EXPECT_EQ(player->GetMID(), InputSystem::Get()->GetControlledMID());
    EXPECT_NE(std::string::npos, world.LogText().find("the object that had the control is gone"));
}

// Once the player has chosen his rune, the path event places its sign far
// below Virgo 314: the shimmering nebula for the sun, the three red stars
// for the void. Without either rune nothing is placed, and that is reported.
TEST_F(StoryWorldTest, ThePathEventPlacesTheChosenRunesSignFarBelowVirgo314)
{
    // The signs are made from device templates, so the game's own sheet is loaded here; the
    // fixture has none.
    DeviceFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/device.xml", "devices"));
    Stellar* virgo = UniverseSystem::Get()->GetStellar("Virgo 314", false);
    ASSERT_TRUE(virgo);
    StorySystem* story = StorySystem::Get();
    // Lists everything in the star system at the moment of the call, with the height cut to a
    // whole number. Comparing the whole list also proves that nothing else was placed.
    const auto signs = [virgo] {
        std::vector<std::string> found;
        for (const auto& [mid, mobile] : virgo->GetMobiles())
            found.push_back(mobile->GetName() + " at " + std::to_string(int(mobile->GetPosition().y)));
        return found;
    };

    // The count is taken first and compared as a difference, so asserts raised earlier do not
    // matter.
    int asserts = world.Asserts();
    story->BeginPathToAlienStellar();
    EXPECT_EQ(world.Asserts(), asserts + 1) << "neither rune";
    EXPECT_TRUE(signs().empty());
    EXPECT_EQ(story->GetPathOfTheSunOrVoid(), 0);

    MissionData* flags = player->GetMissionData();
    flags->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "RuneOfTheVoid"));
    story->BeginPathToAlienStellar();
    EXPECT_EQ(signs(), std::vector<std::string>{"ThreeRedStars at -5000000"});
    // The story keeps the sign by its MID, 0 while there is none, and the same number goes into
    // the save.
    const Mobile* marker = UniverseSystem::Get()->GetMobile(story->GetPathOfTheSunOrVoid());
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->GetScene(), virgo);
    EXPECT_EQ(marker->GetTemplateName(), "ThreeRedStars");
    EXPECT_EQ(ChildText(story->SaveState(), "m_midPathOfTheSunOrVoid"), std::to_string(marker->GetMID()));

    // One rune is swapped for the other so that the player never holds both. The kept MID must
    // then lead to the new sign.
    flags->RemoveStoryFlag(GetEnum(EnumMap::StoryFlag, "RuneOfTheVoid"));
    flags->AddStoryFlag(GetEnum(EnumMap::StoryFlag, kRuneFlag));
    story->BeginPathToAlienStellar();
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(story->GetPathOfTheSunOrVoid())->GetTemplateName(), "ShimmeringNebula");
}
