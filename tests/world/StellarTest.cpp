// A star system: its file with the "filename" redirect and the sun lists,
// the combat records and "revealed" in the saved state, the wormhole
// passage's stable points, the planet order, and the coasting and fighting of
// ships while the player is elsewhere.
#include <gtest/gtest.h>

#include <OgreStringConverter.h>

#include <list>
#include <string>
#include <vector>

#include "combat/CombatSystem.h"
#include "app/LoadSaveSystem.h"
#include "core/TimeSystem.h"
#include "objects/ObjectNames.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/Wormhole.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "world/Landscape.h"
#include "world/SceneWorld.h"
#include "world/ScenePreload.h"
#include "world/Station.h"
#include "world/Stellar.h"

using scenetest::MakeObject;
using scenetest::Parse;
using scenetest::SceneWorld;

namespace
{
// The keys every stellar file holds.
const std::string kStellarRequired =
    "<galaxy>Inner Reach</galaxy><skybox>Sky/Test</skybox><allow_pirates>true</allow_pirates>";

// Gives null for a name the universe does not hold. The filename test relies on that for "Beta";
// tests that need the stellar check the result or use it directly after loading a universe with
// that name.
Stellar* Find(const std::string& name)
{
    return UniverseSystem::Get()->GetStellar(name, true);
}

// GoogleTest builds the fixture anew for each test, so assertion counts, the log and loaded
// universes start over. Nothing is loaded here: a test either loads its own universe or fills a
// bare Stellar.
class StellarTest : public ::testing::Test
{
protected:
    SceneWorld world{false};
};

// Starts each test with two stellars that differ only in name. No scene is activated here, so a
// test that needs a current stellar must activate one itself.
class StellarSceneTest : public ::testing::Test
{
protected:
    StellarSceneTest()
    {
        // The member world is constructed before this body runs, so the universe can be loaded
        // here.
        world.LoadUniverse("<universe><stellar><name>Velmora</name>" + kStellarRequired +
                           "</stellar><stellar><name>Ashkar</name>" + kStellarRequired + "</stellar></universe>");
    }
    SceneWorld world;
};
}

TEST_F(StellarTest, AFilenameElementIsReadOnlyFromTheFile)
{
    // The file leaves out motion_cylinder_material, so that the check at the end of the test sees
    // the value a stellar has when its file does not give one.
    world.Write("media/stellar/alpha.xml", "<stellar><name>Alpha</name>" + kStellarRequired +
                                               "<sun_flare_scale>2.5</sun_flare_scale>"
                                               "<twinkly_stars>Stars/Twinkle</twinkly_stars></stellar>");
    // The inline name and twinkly_stars contradict the file on purpose. With a filename present
    // they must be ignored, not merged over what the file says.
    world.LoadUniverse("<universe><stellar><filename>alpha.xml</filename><name>Beta</name>"
                       "<twinkly_stars>Stars/Other</twinkly_stars></stellar></universe>");
    EXPECT_EQ(Find("Beta"), nullptr);
    Stellar* alpha = Find("Alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->GetGalaxy(), "Inner Reach");
    EXPECT_EQ(alpha->GetCameraSettings().twinkly_stars, "Stars/Twinkle");
    // Neither the file nor the inline element gives this key, so the value is the default.
    EXPECT_EQ(alpha->GetCameraSettings().motion_cylinder_material, "MotionCylinderGreen");
}

// A redirect that leads back to a file already being read would never end. The test covers a cycle
// of one file and a cycle of two, and wants a message naming the file in both.
TEST_F(StellarTest, AFileThatNamesItselfIsRefusedWithAMessage)
{
    struct Case
    {
        const char* what;
        // Each pair is a file name below media/stellar/ and the content written to it.
        std::vector<std::pair<std::string, std::string>> files;
    };
    const Case cases[] = {
        {"directly", {{"self.xml", "<stellar><filename>self.xml</filename></stellar>"}}},
        {"through another file",
         {{"self.xml", "<stellar><filename>other.xml</filename></stellar>"},
          {"other.xml", "<stellar><filename>self.xml</filename></stellar>"}}},
    };
    // Both rows use the same world, and the second row writes self.xml over the one from the
    // first. The assertion count runs on between rows, so it is read afresh in each.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const auto& file : c.files)
            world.Write("media/stellar/" + file.first, file.second);
        const int before = world.Asserts();
        Stellar stellar;
        stellar.LoadXML(Parse("<stellar><filename>self.xml</filename></stellar>"));
        // Only a rise is asked for, not a number, so the test does not fix how many assertions one
        // refusal raises.
        EXPECT_GT(world.Asserts(), before);
        EXPECT_NE(world.LogText().find("\"self.xml\" names itself"), std::string::npos);
    }
}

// Three names that must not load: one climbs out of the folder with "..", one is an absolute path,
// and one is a plain name for which the test writes no file.
TEST_F(StellarTest, AFileOutsideTheStellarFolderOrMissingIsReported)
{
    for (const char* name : {"../../secret.xml", "/etc/stellar.xml", "absent.xml"})
    {
        SCOPED_TRACE(name);
        const int before = world.Asserts();
        Stellar stellar;
        stellar.LoadXML(Parse(std::string("<stellar><filename>") + name + "</filename></stellar>"));
        EXPECT_GT(world.Asserts(), before);
        // The message must repeat the name just as the element gave it, so that the faulty entry
        // can be found from the log.
        EXPECT_NE(world.LogText().find(name), std::string::npos);
        // An empty name shows that the refused redirect filled in nothing.
        EXPECT_EQ(stellar.GetName(), "");
    }
}

// The sun lists run side by side, one entry per sun. Here positions, colours and flare materials
// have three entries and only the sun templates have two.
TEST_F(StellarTest, ThreeSunPositionsWithTwoSunsAssertAndLoadingGoesOn)
{
    const int before = world.Asserts();
    Stellar stellar;
    // The asteroid and allow_pirates elements stand after the uneven lists. Reading them back
    // shows that the mismatch did not end the loading.
    stellar.LoadXML(Parse("<stellar><name>Trio</name><galaxy>Inner Reach</galaxy><skybox>Sky/Test</skybox>"
                          "<sun>Sun/A</sun><sun>Sun/B</sun>"
                          "<sun_position>1 0 0</sun_position><sun_position>2 0 0</sun_position>"
                          "<sun_position>3 0 0</sun_position>"
                          "<sun_colour>1 1 1 1</sun_colour><sun_colour>1 1 1 1</sun_colour>"
                          "<sun_colour>1 1 1 1</sun_colour>"
                          "<sun_flare_material>F</sun_flare_material><sun_flare_material>F</sun_flare_material>"
                          "<sun_flare_material>F</sun_flare_material>"
                          "<asteroid>rock</asteroid><allow_pirates>false</allow_pirates></stellar>"));
    // Exactly one assertion: the short list is reported once, and nothing else in this element may
    // be reported.
    EXPECT_EQ(world.Asserts(), before + 1);
    // The lists keep the lengths they were given, 3 positions and 2 templates; neither is cut or
    // padded to fit the other. Code that walks them together must not take one length for both.
    EXPECT_EQ(stellar.GetSunPositions().size(), 3u);
    EXPECT_EQ(stellar.GetSunTemplates().size(), 2u);
    EXPECT_EQ(stellar.GetAsteroidTemplates(), std::vector<std::string>{"rock"});
    EXPECT_FALSE(stellar.GetAllowPirates());
}

// The passage's width follows its stability while its length does not: x and y are multiplied by
// the factor and z stays. For "Stable" at medium difficulty, 100 -50 400 becomes 130 -65 400.
TEST_F(StellarTest, StablePointsScaleXAndYByTheStability)
{
    struct Case
    {
        const char* stability;
        // Loaded into WormholeSystem as m_nNumEnergyFluctuation, not into the stellar. The
        // "Chaotic" rows have it at 0, where the factor goes 0.8, 0.9, 1.0 from easy to hard.
        int fluctuations;
        int difficulty;
        float factor;
    };
    const Case cases[] = {
        {"None", 3, CombatSystem::DifficultyEasy, 1.0f},        {"Stable", 3, CombatSystem::DifficultyMedium, 1.3f},
        {"Fluctuating", 3, CombatSystem::DifficultyEasy, 1.0f}, {"Chaotic", 0, CombatSystem::DifficultyEasy, 0.8f},
        {"Chaotic", 0, CombatSystem::DifficultyMedium, 0.9f},   {"Chaotic", 0, CombatSystem::DifficultyHard, 1.0f},
    };
    // Keeps the combat system up for the whole test, since each row below sets the difficulty
    // through CombatSystem::Get().
    TestSystems combat({"CombatSystem"});
    // A bad index is reported.
    Stellar reported;
    // With a single stable point only index 0 is valid, so -1 and 1 are the nearest wrong indices
    // on either side.
    reported.LoadXML(
        Parse("<stellar><name>Tunnel</name>" + kStellarRequired + "<stable_point>1 2 3</stable_point></stellar>"));
    for (int bad : {-1, 1})
    {
        // A bad index must yield the zero vector and one assertion. The count is taken inside the
        // loop so that each index is judged alone.
        const int before = world.Asserts();
        EXPECT_EQ(reported.GetStablePoint(bad), Ogre::Vector3::ZERO);
        EXPECT_EQ(world.Asserts(), before + 1);
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.stability) + " " + std::to_string(c.difficulty));
        // The fluctuations and the difficulty live outside the stellar, so both are set before it
        // is loaded and its points are asked for. Otherwise a row would be judged by the values of
        // the row before it.
        WormholeSystem::Get()->LoadState(Parse("<wormholes><m_nNumEnergyFluctuation>" + std::to_string(c.fluctuations) +
                                               "</m_nNumEnergyFluctuation></wormholes>"));
        CombatSystem::Get()->SetSpaceDifficulty(c.difficulty);
        Stellar stellar;
        // The first point is the origin, which no factor changes. That is why the second one is
        // checked, with x and y of different sign and size.
        stellar.LoadXML(Parse("<stellar><name>Tunnel</name>" + kStellarRequired +
                              "<stable_point>0 0 0</stable_point><stable_point>100 -50 400</stable_point>"
                              "<wormhole_stability>" +
                              c.stability + "</wormhole_stability></stellar>"));
        const Ogre::Vector3 point = stellar.GetStablePoint(1);
        EXPECT_FLOAT_EQ(point.x, 100.0f * c.factor);
        EXPECT_FLOAT_EQ(point.y, -50.0f * c.factor);
        EXPECT_FLOAT_EQ(point.z, 400.0f);
        // GetNumStablePoints() is 2 here, one past the last index, so the upper bound is tested as
        // exclusive. The scaling must not disturb the zero answer.
        for (int bad : {-1, stellar.GetNumStablePoints()})
            EXPECT_EQ(stellar.GetStablePoint(bad), Ogre::Vector3::ZERO);
    }
}

// A fight belongs to an unordered pair of factions. The key holds the smaller number first, so 5,2
// and 2,5 mean the same record, and beginning a known fight again renews that record instead of
// adding a second one.
TEST_F(StellarTest, CombatRecordsOrderThePairAndExpireStrictlyBeforeTheTime)
{
    Stellar stellar;
    stellar.BeginCombat(5, 2, 10.0f);
    EXPECT_FLOAT_EQ(stellar.GetCombatBeganTime(2, 5), 10.0f);
    // Moves the detected time away from the began time, 30 against 10, so that the next
    // BeginCombat has two different values to reset to 40.
    stellar.SetCombatDetectedTime(2, 5, 30.0f);
    // Beginning again resets both times.
    stellar.BeginCombat(2, 5, 40.0f);
    ASSERT_EQ(stellar.GetCombatRecords().size(), 1u);
    const Stellar::CombatRecord& record = stellar.GetCombatRecords().begin()->second;
    EXPECT_EQ(stellar.GetCombatRecords().begin()->first, Stellar::FactionPair(2, 5));
    EXPECT_FLOAT_EQ(record.m_timeCombatBegan, 40.0f);
    EXPECT_FLOAT_EQ(record.m_timeCombatDetected, 40.0f);
    // A pair without a record answers -1 rather than asserting, so callers can use the question to
    // test whether a fight exists.
    EXPECT_FLOAT_EQ(stellar.GetCombatBeganTime(1, 3), -1.0f);

    const int before = world.Asserts();
    // Setting the detected time needs a record that is already there. Without one it asserts and
    // must not create it, so the count stays at 1.
    stellar.SetCombatDetectedTime(1, 3, 5.0f);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(stellar.GetCombatRecords().size(), 1u);

    // The limit is strict. The fight stamped exactly 100 stays, the one at 99.999 goes, and so
    // does the pair 2,5 last set to 40. BeginCombat stamps both times alike, so the records are
    // unambiguous here.
    const float t = 100.0f;
    stellar.BeginCombat(1, 3, t);
    stellar.BeginCombat(4, 6, t - 0.001f);
    stellar.ExpireCombats(t);
    EXPECT_FLOAT_EQ(stellar.GetCombatBeganTime(1, 3), t);
    EXPECT_FLOAT_EQ(stellar.GetCombatBeganTime(4, 6), -1.0f);
    EXPECT_FLOAT_EQ(stellar.GetCombatBeganTime(2, 5), -1.0f);
}

// Two fights, each begun with the larger faction first, go through a save and a load. One has a
// detected time of its own, 12 against 10, so mixing up the two times would show.
TEST_F(StellarSceneTest, CombatRecordsAndRevealedComeBackFromTheSavedState)
{
    Stellar* ashkar = Find("Ashkar");
    ashkar->BeginCombat(5, 2, 10.0f);
    ashkar->SetCombatDetectedTime(2, 5, 12.0f);
    ashkar->BeginCombat(3, 1, 20.0f);

    // Revealed is the default and is not written.
    XmlElement revealed = XmlElement::Create("savegame");
    ashkar->SaveState(revealed, "stellar");
    EXPECT_FALSE(revealed.GetChild("stellar").GetChild("revealed"));

    // A bare stellar starts out revealed, so it has to be loaded as hidden before the opposite
    // case, where the key must be written, can be tried.
    Stellar hidden;
    hidden.LoadState(Parse("<stellar><revealed>false</revealed></stellar>"));
    EXPECT_FALSE(hidden.IsRevealed());
    // A state without the key leaves it as it is.
    hidden.LoadState(Parse("<stellar/>"));
    EXPECT_FALSE(hidden.IsRevealed());
    XmlElement parent = XmlElement::Create("savegame");
    // SaveState adds a child of the given name to the parent, which is why the tests look one
    // level down for the keys.
    hidden.SaveState(parent, "stellar");
    EXPECT_TRUE(parent.GetChild("stellar").GetChild("revealed"));

    XmlElement saved = XmlElement::Create("savegame");
    ashkar->SaveState(saved, "stellar");
    const XmlElement state = saved.GetChild("stellar");
    std::vector<std::string> factions;
    for (const XmlElement child : state.Children())
        if (child.GetName().rfind("time_combat_began_faction", 0) == 0)
        {
            std::string text;
            child.GetText(text);
            factions.push_back(text);
        }
    EXPECT_EQ(factions, (std::vector<std::string>{"Dade Ruvizuz", "Zid", "Ostravine", "Pirate"}));

    Stellar restored;
    // Loading into a separate stellar proves that the values come from the saved element and not
    // from records still held by Ashkar.
    restored.LoadState(state);
    EXPECT_FLOAT_EQ(restored.GetCombatBeganTime(1, 3), 20.0f);
    EXPECT_FLOAT_EQ(restored.GetCombatBeganTime(5, 2), 10.0f);
    EXPECT_FLOAT_EQ(restored.GetCombatRecords().at({2, 5}).m_timeCombatDetected, 12.0f);
}

// The saved fight is spread over four parallel lists. Here they hold 4, 3, 1 and 1 entries, and
// although each has a first entry, not even one record is made from them: uneven lists are refused
// as a whole.
TEST_F(StellarTest, SavedCombatListsOfUnequalLengthAddNoRecord)
{
    const int before = world.Asserts();
    Stellar stellar;
    stellar.LoadState(
        Parse("<stellar>"
              "<time_combat_began>1</time_combat_began><time_combat_began>2</time_combat_began>"
              "<time_combat_began>3</time_combat_began><time_combat_began>4</time_combat_began>"
              "<time_combat_detected>1</time_combat_detected><time_combat_detected>2</time_combat_detected>"
              "<time_combat_detected>3</time_combat_detected>"
              "<time_combat_began_faction_1>Zid</time_combat_began_faction_1>"
              "<time_combat_began_faction_2>Wild</time_combat_began_faction_2>"
              "</stellar>"));
    EXPECT_GT(world.Asserts(), before);
    EXPECT_TRUE(stellar.GetCombatRecords().empty());
}

// Hides the stellar and gives it a fight first, so that both changes must come from the
// activation. Records serve the stellars where the player is not, and the player's arrival ends
// that.
TEST_F(StellarSceneTest, ActivationDropsTheCombatRecordsAndRevealsTheStellar)
{
    Stellar* velmora = Find("Velmora");
    velmora->LoadState(Parse("<stellar><name>Velmora</name><revealed>false</revealed></stellar>"));
    velmora->BeginCombat(1, 2, 5.0f);
    SceneSystem::Get()->ActivateScene(velmora);
    EXPECT_TRUE(velmora->IsRevealed());
    EXPECT_TRUE(velmora->GetCombatRecords().empty());
}

TEST_F(StellarSceneTest, ShipsOfAnotherStellarCoastAlongTheirFacing)
{
    // Ashkar must not be the active scene, because UpdateInactive stands for the time that passes
    // while the player is elsewhere.
    SceneSystem::Get()->ActivateScene(Find("Velmora"));
    Stellar* ashkar = Find("Ashkar");
    // Facing +X: a quarter turn about Y from the default -Z facing.
    Ship* ship = MakeObject<Ship>("<MID>2001</MID><name>Coaster</name><velocity>50</velocity>").release();
    const Ogre::Quaternion facingX(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y);
    SceneSystem::Get()->EnterScene(ship, ashkar, Ogre::Vector3(10, 20, 30), facingX);
    // Two seconds at velocity 50 give 100 units along +X: x goes from 10 to 110, while y and z
    // must stay. The tolerance covers the rounding of the rotated facing.
    ashkar->UpdateInactive(2.0f);
    const Ogre::Vector3 position = ship->GetPosition();
    EXPECT_NEAR(position.x, 110.0f, 1e-3f);
    EXPECT_NEAR(position.y, 20.0f, 1e-3f);
    EXPECT_NEAR(position.z, 30.0f, 1e-3f);

    // The current stellar's ships are moved by physics, not here.
    Stellar* velmora = Find("Velmora");
    Ship* flying = MakeObject<Ship>("<MID>2002</MID><name>Flyer</name><velocity>50</velocity>").release();
    SceneSystem::Get()->EnterScene(flying, velmora, Ogre::Vector3(0, 0, 0));
    const int before = world.Asserts();
    // The step is called directly on the active stellar, where it does not belong, and must assert
    // once.
    velmora->MoveShipsOffScene(1.0f);
    EXPECT_EQ(world.Asserts(), before + 1);
}

namespace
{
// A ship of a faction at a point of a stellar; extra keys make it a station,
// a battleship or a jumping ship.
Ship* PutShip(Stellar* stellar, MID mid, const std::string& faction, const Ogre::Vector3& at,
              const std::string& extra = "")
{
    // The MID also makes the name, so a ship can be told apart in a log. The extra text must be
    // whole elements, since it is placed among the ship's other keys as it is.
    Ship* ship = MakeObject<Ship>("<MID>" + std::to_string(mid) + "</MID><name>Ship " + std::to_string(mid) +
                                  "</name><faction>" + faction + "</faction>" + extra)
                     .release();
    SceneSystem::Get()->EnterScene(ship, stellar, at);
    return ship;
}

// Velmora is where the player is; Ashkar and the wormhole passage are not.
class StellarFightTest : public ::testing::Test
{
protected:
    StellarFightTest()
    {
        // The passage differs from the other two only in its stable points, and it is those that
        // make it tunnel space for the fight table below.
        world.LoadUniverse("<universe><stellar><name>Velmora</name>" + kStellarRequired +
                           "</stellar><stellar><name>Ashkar</name>" + kStellarRequired +
                           "</stellar><stellar><name>Passage</name>" + kStellarRequired +
                           "<stable_point>0 0 0</stable_point><stable_point>0 0 -5000</stable_point>"
                           "</stellar></universe>");
        // Only Velmora becomes active, so the tests may call UpdateInactive on Ashkar and on the
        // passage.
        SceneSystem::Get()->ActivateScene(Find("Velmora"));
    }
    SceneWorld world;
};
}

// Follows one fight through its life: begun at 50, seen again at 60, saved and loaded, and dropped
// at 70 once the ships are too far apart.
TEST_F(StellarFightTest, HostileShipsMeetingWhereThePlayerIsNotFightARecordedCombatUntilTheyPart)
{
    Stellar* ashkar = Find("Ashkar");
    // Each ship reaches 5,000 on every axis: 9,000 apart they meet.
    PutShip(ashkar, 2101, "Pirate", Ogre::Vector3::ZERO);
    // Kept so that this ship can be moved away at the end of the test.
    Ship* patrol = PutShip(ashkar, 2102, "Ostravine", Ogre::Vector3(9000, 0, 0));

    // The record is stamped with the game time, not with the 0.1 passed to the update, so the
    // clock is set by hand before each step.
    TimeSystem::Get()->SetGameTime(50.0f);
    ashkar->UpdateInactive(0.1f);
    EXPECT_FLOAT_EQ(ashkar->GetCombatBeganTime(Faction_Ostravine, Faction_Pirate), 50.0f);
    // The log names the pirates first, while the record's key puts Ostravine first because its
    // number is the smaller. Don't read the key order out of the message.
    EXPECT_NE(world.LogText().find(
                  "FleetSystem::UpdateSpaceCombat  Non-active scene space combat detected:Pirate vs Ostravine, tm=50"),
              std::string::npos)
        << world.LogText();

    // Seen again later: the fight goes on from when it began.
    TimeSystem::Get()->SetGameTime(60.0f);
    ashkar->UpdateInactive(0.1f);
    // Still one record: the second meeting changes only the detected time, to 60, and leaves the
    // began time at 50.
    ASSERT_EQ(ashkar->GetCombatRecords().size(), 1u);
    EXPECT_FLOAT_EQ(ashkar->GetCombatRecords().at({Faction_Ostravine, Faction_Pirate}).m_timeCombatBegan, 50.0f);
    EXPECT_FLOAT_EQ(ashkar->GetCombatRecords().at({Faction_Ostravine, Faction_Pirate}).m_timeCombatDetected, 60.0f);
    const std::string log = world.LogText();
    EXPECT_EQ(log.find("combat detected", log.find("combat detected") + 1), std::string::npos) << "logged once";

    // The fight is in the saved game and comes back with it.
    XmlElement saved = XmlElement::Create("savegame");
    ashkar->SaveState(saved, "stellar");
    Stellar restored;
    restored.LoadState(saved.GetChild("stellar"));
    // Asked with the factions the other way round, which must find the same record after loading
    // too.
    EXPECT_FLOAT_EQ(restored.GetCombatBeganTime(Faction_Pirate, Faction_Ostravine), 50.0f);
    EXPECT_FLOAT_EQ(restored.GetCombatRecords().at({Faction_Ostravine, Faction_Pirate}).m_timeCombatDetected, 60.0f);

    // Once the ships part, the fight is over.
    patrol->SetStoredPosition(Ogre::Vector3(11000, 0, 0));
    TimeSystem::Get()->SetGameTime(70.0f);
    ashkar->UpdateInactive(0.1f);
    EXPECT_TRUE(ashkar->GetCombatRecords().empty());
}

// Each row puts two ships into a stellar and asks whether one update records a fight. The distance
// rows come in pairs, 10 units on either side of the summed reaches, for example 20,000 + 5,000 =
// 25,000 for a station and a ship.
TEST_F(StellarFightTest, OnlyHostileShipsWithinReachThatAreNotJumpingFight)
{
    // The station has just looked for hostiles: its alarm (a station's own
    // matter) stays out of this.
    const std::string station = "<is_station>true</is_station><time_last_hostile_detect>10</time_last_hostile_detect>";
    const std::string battleship = "<is_battleship>true</is_battleship>";
    // The engage time of 40 lies after the game time of 10 that the test sets, so the ship's jump
    // is still ahead when the update runs.
    const std::string jumping =
        "<time_jump_engage>40</time_jump_engage><jump_destination>0 0 -900000</jump_destination>";
    struct Case
    {
        const char* what;
        const char* stellar;
        const char* factionA;
        std::string extraA;
        const char* factionB;
        // The gap along z. Both ships share x and y, so this value alone decides whether they are
        // within reach.
        float apart;
        bool fight;
    };
    // Reach on every axis: 20,000 for a station, 10,000 for a battleship,
    // 5,000 for other ships.
    const Case cases[] = {
        {"two ships just within reach", "Ashkar", "Pirate", "", "Ostravine", 9990.0f, true},
        {"two ships just out of reach", "Ashkar", "Pirate", "", "Ostravine", 10010.0f, false},
        {"a station and a ship within reach", "Ashkar", "Pirate", station, "Zid", 24990.0f, true},
        {"a station and a ship out of reach", "Ashkar", "Pirate", station, "Zid", 25010.0f, false},
        {"a battleship and a ship within reach", "Ashkar", "Zid", battleship, "Wild", 14990.0f, true},
        {"a battleship and a ship out of reach", "Ashkar", "Zid", battleship, "Wild", 15010.0f, false},
        {"one faction", "Ashkar", "Pirate", "", "Pirate", 100.0f, false},
        {"allies", "Ashkar", "Ostravine", "", "Dade Ruvizuz", 100.0f, false},
        {"a ship of no faction", "Ashkar", "none", "", "Pirate", 100.0f, false},
        {"a jumping ship", "Ashkar", "Pirate", jumping, "Ostravine", 100.0f, false},
        {"wormhole tunnel space", "Passage", "Pirate", "", "Ostravine", 100.0f, false},
    };
    // Only the "allies" row needs this alliance. It is taken back after the loop so that the
    // faction system is left as it was found.
    FactionSystem::Get()->AddAlliance(Faction_Ostravine, Faction_DadeRuvizuz);
    // Equal to the station's time_last_hostile_detect, so that no time has passed since the
    // station last looked.
    TimeSystem::Get()->SetGameTime(10.0f);
    // Counted up before each use, so the eleven rows get the MIDs 2201 to 2222 and none is used
    // twice.
    MID mid = 2200;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Stellar* stellar = Find(c.stellar);
        ASSERT_NE(stellar, nullptr);
        const int before = world.Asserts();
        PutShip(stellar, ++mid, c.factionA, Ogre::Vector3(0, 300, 0), c.extraA);
        PutShip(stellar, ++mid, c.factionB, Ogre::Vector3(0, 300, c.apart));
        // An update of no length: the ships cannot coast, so the distance from the table is the
        // one that is judged.
        stellar->UpdateInactive(0.0f);
        EXPECT_EQ(stellar->GetCombatRecords().size(), c.fight ? 1u : 0u);
        EXPECT_EQ(world.Asserts(), before);
        // The rows share Ashkar, so its ships must go before the next pair comes in. The records
        // belong to the stellar and not to the ships, which is why they are cleared separately.
        LoadSaveSystem::Get()->DeleteAllMobiles();
        stellar->ClearCombats();
    }
    FactionSystem::Get()->RemoveAlliance(Faction_Ostravine, Faction_DadeRuvizuz);
}

// Two questions about the same four planets. With a sun the list is sorted by distance from it;
// without one it keeps the order in which the planets came, here also the MID order. Moons are
// listed, but a stellar's nearest planet is never a moon.
TEST_F(StellarTest, PlanetsAreOrderedByDistanceFromTheFirstSunAndMoonsAreNeverNearest)
{
    world.LoadUniverse("<universe><stellar><name>Orrery</name>" + kStellarRequired +
                       "<sun_position>0 0 0</sun_position></stellar>"
                       "<stellar><name>Dark</name>" +
                       kStellarRequired + "</stellar></universe>");
    struct Case
    {
        const char* stellar;
        // The planets take four MIDs from here on, 3001 to 3004 and 3011 to 3014, so the two
        // stellars never share one.
        int firstMID;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"Orrery", 3001, {"Near", "Mid", "Moonlet", "Far"}},
        {"Dark", 3011, {"Far", "Near", "Mid", "Moonlet"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stellar);
        Stellar* stellar = Find(c.stellar);
        ASSERT_NE(stellar, nullptr);
        // Name, position and extra keys. From the sun at the origin the distances are 9000, 100,
        // 500 and 501, and they are listed out of order so that sorting shows.
        const char* const planets[][3] = {{"Far", "0 0 9000", ""},
                                          {"Near", "100 0 0", ""},
                                          {"Mid", "0 500 0", ""},
                                          {"Moonlet", "0 0 501", "<moon_of>Near</moon_of>"}};
        int mid = c.firstMID;
        for (const auto& planet : planets)
        {
            Planet* made =
                MakeObject<Planet>("<MID>" + std::to_string(mid++) + "</MID><name>" + planet[0] + "</name>" + planet[2])
                    .release();
            SceneSystem::Get()->EnterScene(made, stellar, Ogre::StringConverter::parseVector3(planet[1]));
        }
        std::vector<std::string> names;
        for (const Planet* planet : stellar->GetPlanetsByDistanceFromSun())
            names.push_back(planet->GetName());
        EXPECT_EQ(names, c.order);
        // From z 490 the moon is 11 away, Near about 500, Mid about 700 and Far 8510. Near is
        // right only because the moon is passed over.
        const Planet* nearest = stellar->GetNearestPlanet(Ogre::Vector3(0, 0, 490));
        ASSERT_NE(nearest, nullptr);
        EXPECT_EQ(nearest->GetName(), "Near");
        // The registry's question counts every planet, moons too.
        const Planet* any = UniverseSystem::Get()->GetNearestPlanet(stellar, Ogre::Vector3(0, 0, 490));
        ASSERT_NE(any, nullptr);
        EXPECT_EQ(any->GetName(), "Moonlet");
    }
}

// The planet an object is at: a passenger goes by its outermost container's
// place, a station ship by the planet its interior orbits; an object that is
// missing or in no scene is reported.
TEST_F(StellarTest, TheNearestPlanetOfAnObject)
{
    world.LoadUniverse("<universe><stellar><name>Orrery</name>" + kStellarRequired + "</stellar></universe>");
    Stellar* stellar = Find("Orrery");
    ASSERT_NE(stellar, nullptr);
    UniverseSystem* universe = UniverseSystem::Get();
    SceneSystem::Get()->EnterScene(MakeObject<Planet>("<MID>3101</MID><name>Near</name>").release(), stellar,
                                   Ogre::Vector3(0, 0, 100));
    SceneSystem::Get()->EnterScene(MakeObject<Planet>("<MID>3102</MID><name>Far</name>").release(), stellar,
                                   Ogre::Vector3(0, 0, 9000));
    Ship* carrier = MakeObject<Ship>("<MID>3110</MID><name>Carrier</name>").release();
    // The carrier is 100 from Far and 8,800 from Near, so the passenger's answer must be Far
    // although its own position is that of Near.
    SceneSystem::Get()->EnterScene(carrier, stellar, Ogre::Vector3(0, 0, 8900));
    // The passenger's own pose is the one it had when it boarded, by Near.
    Ship* passenger = MakeObject<Ship>("<MID>3111</MID><name>Rider</name>").release();
    passenger->SetPosition(Ogre::Vector3(0, 0, 100));
    // The link is made on both sides: the passenger knows its parent, and the carrier lists the
    // passenger.
    passenger->SetParent(carrier);
    carrier->AddPassenger(passenger);
    EXPECT_EQ(universe->GetNearestPlanetOfMobile(3111), universe->GetPlanet(3102));

    // The station ship stands by Far; its interior orbits Near.
    Ship* stationShip = MakeObject<Ship>("<MID>3120</MID><name>Keep</name><is_station>true</is_station>").release();
    // The ship stands exactly at Far, so an answer by distance would be Far. Only the interior's
    // orbit planet can lead to Near.
    SceneSystem::Get()->EnterScene(stationShip, stellar, Ogre::Vector3(0, 0, 9000));
    ASSERT_TRUE(stationShip->IsStation());
    Station interior;
    // The same name as the ship's. Nothing else set here ties the interior to its ship, so the two
    // names must agree.
    interior.SetName("Keep");
    interior.SetStationDescriptor("station");
    interior.SetOrbitPlanet(3101);
    // The universe is given the address of a local object, so it must be removed again before the
    // test returns.
    universe->AddDynamicStation(&interior);
    EXPECT_EQ(universe->GetNearestPlanetOfMobile(3120), universe->GetPlanet(3101));

    int before = world.Asserts();
    EXPECT_EQ(universe->GetNearestPlanetOfMobile(4999), nullptr);
    EXPECT_EQ(world.Asserts(), before + 1) << "a missing object";
    // Never enters a scene, which is the case under test. The test keeps it and deletes it by hand
    // below.
    Ship* adrift = MakeObject<Ship>("<MID>3130</MID><name>Adrift</name>").release();
    before = world.Asserts();
    EXPECT_EQ(universe->GetNearestPlanetOfMobile(3130), nullptr);
    EXPECT_EQ(world.Asserts(), before + 1) << "an object in no scene";
    // The station of an object that is no ship is looked up, and reported.
    before = world.Asserts();
    // The result is ignored; what counts is that asking for a planet's station raises one
    // assertion.
    universe->GetShipStation(3101, true);
    EXPECT_EQ(world.Asserts(), before + 1) << "a planet asked for its station";
    delete adrift;
    universe->RemoveDynamicStation(&interior);
}

TEST_F(StellarTest, TheWormholesAreListedInMIDOrder)
{
    world.LoadUniverse("<universe><stellar><name>Gates</name>" + kStellarRequired + "</stellar></universe>");
    Stellar* gates = Find("Gates");
    // Entered with the higher MID first, so a list in order of entry would fail.
    for (const char* body : {"<MID>4002</MID><name>Second</name>", "<MID>4001</MID><name>First</name>"})
        SceneSystem::Get()->EnterScene(MakeObject<Wormhole>(body).release(), gates, Ogre::Vector3::ZERO);
    // Has the lowest MID of the three, so it would come first in the list if objects other than
    // wormholes were let in.
    SceneSystem::Get()->EnterScene(MakeObject<Planet>("<MID>4000</MID><name>Rock</name>").release(), gates,
                                   Ogre::Vector3::ZERO);
    std::vector<std::string> names;
    for (const Wormhole* wormhole : gates->GetWormholes())
        names.push_back(wormhole->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Second"}));
}

// Where an object is, as the missions tell it: near the planet nearest to it
// in a star system (the system alone when it has none), on a planet's
// surface, and unknown, with an assertion, outside every scene.
TEST_F(StellarTest, AnObjectsLocationNamesTheSystemAndTheNearestPlanetOrTheSurface)
{
    world.LoadUniverse("<universe><stellar><name>Orrery</name>" + kStellarRequired +
                       "</stellar><stellar><name>Dark</name>" + kStellarRequired +
                       "</stellar><landscape><name>Kesh</name></landscape></universe>");
    // Each name has a text that differs from it, such as "The Orrery" for Orrery, so the expected
    // results show that the names are looked up as texts before they replace $STELLAR$ and
    // $PLANET$.
    world.LoadTexts("<ID>LOCATION_NEAR_PLANET</ID><english>$STELLAR$, near $PLANET$</english>"
                    "<ID>LOCATION_PLANET</ID><english>on $PLANET$</english>"
                    "<ID>LOCATION_UNKNOWN</ID><english>nowhere known</english>"
                    "<ID>Orrery</ID><english>The Orrery</english><ID>Near</ID><english>Near One</english>"
                    "<ID>Dark</ID><english>The Dark</english><ID>Kesh</ID><english>Kesh Surface</english>");
    Stellar* orrery = Find("Orrery");
    ASSERT_NE(orrery, nullptr);
    SceneSystem::Get()->EnterScene(MakeObject<Planet>("<MID>3101</MID><name>Far</name>").release(), orrery,
                                   Ogre::Vector3(9000, 0, 0));
    SceneSystem::Get()->EnterScene(MakeObject<Planet>("<MID>3102</MID><name>Near</name>").release(), orrery,
                                   Ogre::Vector3(100, 0, 0));
    // One ship serves all the rows. It is only told its scene and never enters it, so the test
    // keeps ownership.
    std::unique_ptr<Ship> ship = MakeObject<Ship>("<MID>3110</MID><name>Skiff</name>");
    const struct
    {
        Scene* scene;
        Ogre::Vector3 at;
        const char* told;
    } rows[] = {
        {orrery, Ogre::Vector3(200, 0, 0), "The Orrery, near Near One"},
        {Find("Dark"), Ogre::Vector3::ZERO, "The Dark"},
        {UniverseSystem::Get()->GetLandscape("Kesh", false), Ogre::Vector3::ZERO, "on Kesh Surface"},
    };
    for (const auto& row : rows)
    {
        ASSERT_NE(row.scene, nullptr) << row.told;
        ship->SetScene(row.scene);
        ship->SetPosition(row.at);
        EXPECT_EQ(GetLocationText(ship.get()), row.told);
    }
    // An object in no scene and a missing object get the same text, and each raises one assertion,
    // hence the rise by two.
    ship->SetScene(nullptr);
    const int asserts = world.Asserts();
    EXPECT_EQ(GetLocationText(ship.get()), "nowhere known");
    EXPECT_EQ(GetLocationText(nullptr), "nowhere known");
    EXPECT_EQ(world.Asserts(), asserts + 2);
}

// The factions and the ships must both be loaded before the activation, because it is the
// activation that fills the preload list.
TEST_F(StellarSceneTest, ActivationListsTheShipsTheFactionsSendForLoading)
{
    // Needed before ShipFactory::Get() is used, and kept until the end of the test.
    TestSystems ships{"ShipFactory"};
    // Reads the game's own faction table from the source tree, so the ships expected here also
    // depend on that file.
    FactionSystem::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
    // The new ships of the four great factions, each with a mesh of its own.
    ShipFactory::Get()->LoadXML(
        Parse("<ships><ship><template>dade scout</template><name>D</name><mesh>Dade.mesh</mesh></ship>"
              "<ship><template>scout</template><name>O</name><mesh>Ostravine.mesh</mesh></ship>"
              "<ship><template>zid scout</template><name>Z</name><mesh>Zid.mesh</mesh></ship>"
              "<ship><template>zozar scout</template><name>V</name><mesh>Zozar.mesh</mesh></ship></ships>"));
    Stellar* velmora = Find("Velmora");
    SceneSystem::Get()->ActivateScene(velmora);
    // Checked first, because without a running preload the list of meshes would mean nothing.
    ASSERT_TRUE(velmora->Preload().IsPreloading());
    // The order counts in the comparison. Zozar.mesh is expected first although its ship was
    // loaded last, so the list does not follow the order of the ship templates.
    const std::list<std::string>& meshes = velmora->Preload().GetPreloadMeshes();
    EXPECT_EQ(std::vector<std::string>(meshes.begin(), meshes.end()),
              (std::vector<std::string>{"Zozar.mesh", "Dade.mesh", "Ostravine.mesh", "Zid.mesh"}));
}
