// The switch between scenes and the moves between scenes and vehicles: which
// of two requests wins, the captions of a place, a move into the scene an
// object is already in, leaving a ship, and the reach of a point light.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "missions/SteamworksSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "support/TestSupport.h"
#include "world/SceneWorld.h"
#include "world/Station.h"
#include "world/Stellar.h"

using scenetest::MakeObject;
using scenetest::SceneWorld;

namespace
{
// Drives scene switches and moves through SceneSystem on a small universe of four stellar systems
// given as text. The fixture loads that universe and the caption texts first, because the tests
// look their scenes up by name. Each test then activates or requests scenes, or moves objects
// between them, and reads the outcome from the scene system, the objects, the count of asserts and
// the log. Nothing is drawn in a window: fades only keep their state, and tests move the time on
// themselves.
const char* const kSceneSwitchUniverse = "<universe>"
                                         "<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy></stellar>"
                                         "<stellar><name>Ashkar</name><galaxy>Inner Reach</galaxy></stellar>"
                                         "<stellar><name>Vevudav</name></stellar>"
                                         "<stellar><name>Void</name><never_tick>true</never_tick></stellar>"
                                         "</universe>";

// GALAXY_NAME and SOLAR_SYSTEM_NAME are patterns, and $NAME$ takes the place's own text: "Inner
// Reach" becomes "Inner Reach galaxy". Vevudav and Void have no text here, so a caption test on
// them would need more entries.
const char* const kTexts = "<ID>GALAXY_NAME</ID><english>$NAME$ galaxy</english>"
                           "<ID>SOLAR_SYSTEM_NAME</ID><english>$NAME$ system</english>"
                           "<ID>Inner Reach</ID><english>Inner Reach</english>"
                           "<ID>Velmora</ID><english>Velmora</english>"
                           "<ID>Ashkar</ID><english>Ashkar</english>";

// GoogleTest makes a new fixture for each test, so scenes, objects, assert count and log do not
// carry over from one test to the next.
class SceneSwitchTest : public ::testing::Test
{
protected:
    SceneSwitchTest()
    {
        world.LoadUniverse(kSceneSwitchUniverse);
        world.LoadTexts(kTexts);
    }
    static Stellar* Named(const char* name) { return UniverseSystem::Get()->GetStellar(name, false); }

    SceneWorld world;
};

// The lines the caption screen was given, in order.
std::vector<std::string> CaptionLines(const std::string& log)
{
    const std::string marker = "UISceneIntro::ShowCaption: ";
    std::vector<std::string> lines;
    // Searching on from at + 1 finds the next marker and ends at npos, so a log without captions
    // gives an empty list.
    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1))
    {
        const size_t start = at + marker.size();
        // On a last line without a newline, find gives npos; the count is then far too large and
        // substr cuts it at the end of the log.
        lines.push_back(log.substr(start, log.find('\n', start) - start));
    }
    return lines;
}
}

TEST_F(SceneSwitchTest, TheSecondOfTwoActivateRequestsWinsAndTheSwitchWaitsForTheFade)
{
    SceneSystem* scenes = SceneSystem::Get();
    TimeSystem* time = TimeSystem::Get();
    UISystem* ui = UISystem::Get();
    scenes->ActivateScene(Named("Velmora"));
    // Drops any fade the direct activation left, so the fade checked below can only come from the
    // requests.
    ui->ClearFade();
    scenes->RequestDeactivateCurrentScene();
    scenes->RequestActivateScene("Velmora", Scene::KindStellar);
    // The first request names the scene that is already current, so ending in Ashkar proves that
    // the later request replaced it.
    scenes->RequestActivateScene("Ashkar", Scene::KindStellar);
    EXPECT_TRUE(ui->IsFadingOut());

    // Nothing changes while the screen darkens.
    for (int frame = 0; frame < 2; ++frame)
    {
        // The clock counts milliseconds, the updates seconds. Two frames make 500 ms, when the old
        // scene must still be there; the 150 ms below make 650 ms, when the fade must be over.
        time->Advance(250);
        ui->Update(0.25f);
        scenes->Tick(0.25f);
    }
    EXPECT_EQ(scenes->GetCurrentScene(), Named("Velmora"));

    // The first tick after the fade switches.
    time->Advance(150);
    // The UI is updated before the scenes tick, so this tick already sees the finished fade.
    ui->Update(0.15f);
    EXPECT_FALSE(ui->IsFadingOut());
    scenes->Tick(0.15f);
    EXPECT_EQ(scenes->GetCurrentScene(), Named("Ashkar"));
    EXPECT_FALSE(Named("Velmora")->IsActive());
    EXPECT_EQ(Named("Velmora")->GetSceneManager(), nullptr);
    EXPECT_TRUE(ui->IsFadingIn()) << "the new scene comes in from black";
}

TEST_F(SceneSwitchTest, LeavingAPlaceStoresThePlayersStatistics)
{
    SteamworksSystem* steam = SteamworksSystem::Get();
    const std::string store = world.Folder() + "/stats.txt";
    steam->OpenStore(store);
    steam->RunCallbacks();
    steam->RequestStats();
    steam->RunCallbacks();
    // Counting starts only once the stored statistics have arrived.
    ASSERT_TRUE(steam->HaveStatsBeenReceived());
    SceneSystem::Get()->ActivateScene(Named("Velmora"));
    steam->AddShipDestroyed();
    ASSERT_TRUE(steam->HaveStatsChanged());
    // Leaving the scene writes the file and clears the changed mark.
    SceneSystem::Get()->DeactivateCurrentScene();
    EXPECT_FALSE(steam->HaveStatsChanged());
    EXPECT_NE(ReadTextFile(store).find("stat:Ships Destroyed=1\n"), std::string::npos);

    // A visit that changed nothing stores nothing.
    ASSERT_EQ(0, std::remove(store.c_str()));
    SceneSystem::Get()->ActivateScene(Named("Ashkar"));
    SceneSystem::Get()->DeactivateCurrentScene();
    // The file was removed above, so a stream that opens would mean that the second visit wrote it
    // again.
    EXPECT_FALSE(std::ifstream(store).good()) << "unchanged statistics were stored";
}

TEST_F(SceneSwitchTest, AStationReportedGoneTwiceIsDeletedOnce)
{
    auto* station = new Station("Outpost", "outpost");
    UniverseSystem::Get()->AddDynamicStation(station);
    SceneSystem* scenes = SceneSystem::Get();
    scenes->AddSceneToDeleteList(station);
    scenes->AddSceneToDeleteList(station);
    EXPECT_TRUE(scenes->IsScenePendingDelete(station));
    // The station is deleted here. The pointer must not be used afterwards, so the checks go by
    // the log and the name.
    scenes->DeletePendingScenes();
    const std::string log = world.LogText();
    const std::string line = "Deleting scene: Outpost";
    ASSERT_NE(log.find(line), std::string::npos);
    // Looks for a second hit one character past the first. The assertion above matters: from npos,
    // the + 1 would wrap to 0.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "deleted twice";
    EXPECT_EQ(UniverseSystem::Get()->GetStation("Outpost", false), nullptr);
}

TEST_F(SceneSwitchTest, AStellarSystemIsCaptionedWithItsGalaxyAndName)
{
    SceneSystem::Get()->ActivateScene(Named("Velmora"));
    // The inner parentheses keep the comma of the list from splitting the macro's arguments.
    // Comparing whole lists also rules out extra captions and a changed order.
    EXPECT_EQ(CaptionLines(world.LogText()), (std::vector<std::string>{"Inner Reach galaxy", "Velmora system"}));
}

TEST_F(SceneSwitchTest, AMoveIntoTheSceneTheObjectIsInChangesNothing)
{
    SceneSystem* scenes = SceneSystem::Get();
    // release() gives up the pointer, as the world deletes all mobiles when it goes.
    Person* person = MakeObject<Person>("<MID>1500</MID><name>Pilot</name>").release();
    scenes->EnterScene(person, Named("Velmora"), Ogre::Vector3(1, 2, 3));
    // Counted after the first entry, so only the repeated one can add to it.
    const int before = world.Asserts();
    scenes->EnterScene(person, Named("Velmora"), Ogre::Vector3(7, 7, 7));
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(person->GetOwnScene(), Named("Velmora"));
    EXPECT_TRUE(person->GetPosition().positionEquals(Ogre::Vector3(1, 2, 3)));
}

TEST_F(SceneSwitchTest, APersonLeavesAShipBesideItExceptInOneSystem)
{
    const struct
    {
        const char* scene;
        // The ship stands at x = 100. In Velmora the person comes out 5 units beside it, at 105;
        // in Vevudav at the ship's own position.
        float expectedX;
    } cases[] = {{"Velmora", 105.0f}, {"Vevudav", 100.0f}};
    // Both cases share one world, so the MIDs run on: 1600 and 1601, then 1602 and 1603.
    MID next = 1600;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scene);
        SceneSystem* scenes = SceneSystem::Get();
        Ship* ship = MakeObject<Ship>("<MID>" + std::to_string(next++) + "</MID><name>Hauler</name>").release();
        Person* person = MakeObject<Person>("<MID>" + std::to_string(next++) + "</MID><name>Pilot</name>").release();
        scenes->EnterScene(ship, Named(c.scene), Ogre::Vector3(100, 20, -4));
        // The person starts at the origin, so the position after leaving can only come from the
        // ship.
        scenes->EnterScene(person, Named(c.scene), Ogre::Vector3::ZERO);
        scenes->EnterShip(person, ship->GetMID());
        ASSERT_EQ(person->GetParent(), ship);
        EXPECT_EQ(person->GetOwnScene(), nullptr);

        scenes->ExitShip(person);
        EXPECT_EQ(person->GetParent(), nullptr);
        EXPECT_EQ(person->GetOwnScene(), Named(c.scene));
        EXPECT_TRUE(person->GetPosition().positionEquals(Ogre::Vector3(c.expectedX, 20, -4)));
    }
}

TEST_F(SceneSwitchTest, APointLightReachesFurtherOutsideAStation)
{
    Station station;
    const struct
    {
        const Scene* scene;
        float range;
        // Range plus 50 in a station, plus 1000 in a stellar system: 10 gives 60 or 1010, and 200
        // in a station gives 250.
        float reach;
    } cases[] = {{&station, 10.0f, 60.0f}, {Named("Velmora"), 10.0f, 1010.0f}, {&station, 200.0f, 250.0f}};
    for (const auto& c : cases)
    {
        const Ogre::Vector4 attenuation = c.scene->Graph().GetPointLightAttenuation(c.range);
        EXPECT_FLOAT_EQ(attenuation.x, c.reach);
        EXPECT_FLOAT_EQ(attenuation.y, 0.25f);
        EXPECT_FLOAT_EQ(attenuation.z, 0.0f);
        // Only this factor follows the range alone: 10 / 100 = 0.1 for range 10, and 10 / 40000 =
        // 0.00025 for range 200, whatever the scene.
        EXPECT_FLOAT_EQ(attenuation.w, 10.0f / (c.range * c.range));
    }
}
