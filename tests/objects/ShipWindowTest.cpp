// What a player sees of a ship's beams and exhaust in a real GL window (under
// Xvfb): the docking beam runs from the ship toward the station pulling it
// in, and the boarding marker glows on the ground under the player's landed
// ship while the player walks outside it; neither is drawn once it is off.
// The exhaust burns far larger at full speed than at rest.
#include <gtest/gtest.h>

#include <OgreParticle.h>
#include <OgreParticleSystem.h>

#include <OgreCamera.h>
#include <OgreDataStream.h>
#include <OgreScriptCompiler.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cstdlib>
#include <fstream>

#include "items/PossessionData.h"
#include "objects/Engine.h"
#include "platform/particles/ParticleEffect.h"
#include "support/PersonTestWorld.h"
#include "support/RenderTestFiles.h"
#include "support/SceneSupport.h"
#include "support/ShipWorld.h"
#include "support/UITestWorld.h"

using shiptest::ShipWorld;

namespace
{
constexpr float kShipWindowDt = 1.0f / 60.0f;

// A camera of the scene at a place, turned from looking down -Z.
Ogre::Camera* PlaceCamera(Ogre::SceneManager* manager, const Ogre::Vector3& at, const Ogre::Quaternion& turn)
{
    Ogre::Camera* camera = manager->createCamera("Onlooker");
    camera->setNearClipDistance(1.0f);
    camera->setFarClipDistance(20000.0f);
    manager->getRootSceneNode()->createChildSceneNode(at, turn)->attachObject(camera);
    return camera;
}

// A rectangle of the picture.
struct ShipWindowArea
{
    int left, top, right, bottom;
};

int ShipWindowCount(const Shot& shot, const Ogre::ColourValue& low, const Ogre::ColourValue& high,
                    const ShipWindowArea& area)
{
    return shot.Count(low, high, area.left, area.top, area.right, area.bottom);
}
}

TEST(ShipWindow, TheDockBeamIsDrawnFromTheShipTowardTheStation)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora", true);
    // The station lies far off to the right of the picture, the ship in its
    // middle looking away from it.
    Ship* station = world.EnterShip("station", stellar, Ogre::Vector3(5000.0f, 0.0f, 0.0f));
    Ship* ship = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
    ASSERT_TRUE(station && ship);
    // Looking straight down from above, -Z up and +X right in the picture.
    Ogre::Camera* camera = PlaceCamera(stellar->GetSceneManager(), Ogre::Vector3(0.0f, 400.0f, 0.0f),
                                       Ogre::Quaternion(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_X));

    // The beam's blue glow of soft dots (brighter where they overlap).
    // Around the ship its own exhaust and dock sphere glow too.
    const Ogre::ColourValue low(0.1f, 0.3f, 0.45f), high(0.8f, 1.0f, 1.0f);
    const auto beamPixels = [&](const Shot& shot) {
        const int w = shot.width, h = shot.height;
        const int all = shot.Count(low, high);
        const int aroundShip = ShipWindowCount(shot, low, high, {w / 2 - 30, h / 2 - 30, w / 2 + 30, h / 2 + 30});
        const int towardStation = ShipWindowCount(shot, low, high, {w / 2 + 30, h / 2 - 20, w, h / 2 + 20});
        return std::make_pair(towardStation, all - aroundShip - towardStation);
    };
    EXPECT_EQ(beamPixels(world.Window()->Shoot(camera)), std::make_pair(0, 0)) << "no beam before docking";

    ship->SetDockingStation(station->GetMID());
    world.RunFrames(1, kShipWindowDt);
    const auto docking = beamPixels(world.Window()->Shoot(camera));
    EXPECT_GT(docking.first, 300) << "the beam runs from the ship to the right, toward the station";
    EXPECT_EQ(docking.second, 0) << "and nowhere else";

    ship->SetDockingStation(0);
    world.RunFrames(1, kShipWindowDt);
    EXPECT_EQ(beamPixels(world.Window()->Shoot(camera)), std::make_pair(0, 0)) << "let go: the beam is gone";
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(ShipWindow, TheBoardingMarkerGlowsUnderThePlayersShipOnlyForThePlayer)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    PersonTestWorld world(Scene::KindLandscape, 0.0f, true);
    TestTerrain ground(world, world.GetSceneManager(), [](float, float) { return 0.0f; });
    world.GetScene().SetActive(true);
    shiptest::LoadGameShips();
    // The ship effects and the generated meshes' materials, beside the
    // meshes; the beam's trigger is read from the game's physics folder.
    for (const char* file : {"generated_models.material", "ship_effects.material", "ship_effects.particle"})
    {
        Ogre::DataStreamPtr stream(OGRE_NEW Ogre::MemoryDataStream(
            file, Ogre::DataStreamPtr(OGRE_NEW Ogre::FileStreamDataStream(
                      OGRE_NEW std::ifstream(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/" + file)))));
        Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, "Models");
    }
    StagedGameFolder gameFolder;
    TimeSystem::Get()->SetGameTime(100.0f);

    // The ship hovers 20 over the middle of the ground; the player and a
    // stranger stand behind the onlooking camera.
    std::unique_ptr<Ship> ship(ShipFactory::Get()->Instantiate("scout"));
    // The scout is drawn only near the camera, which this world has none of.
    ship->SetMaxRenderDistance(-1.0f);
    ship->SetStoredPosition(Ogre::Vector3(64.0f, 20.0f, 64.0f));
    PutInScene(world.GetScene(), ship.get());
    ASSERT_TRUE(ship->AddToScene(&world.GetScene()));
    const auto walker = PersonTestWorld::CapsuleTemplate(0.4f, 1.8f);
    Person* player = world.AddPerson(*walker, Ogre::Vector3(60.0f, 1.0f, 126.0f));
    Person* stranger = world.AddPerson(*walker, Ogre::Vector3(68.0f, 1.0f, 126.0f));
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), ship->GetMID());
    player->GetPossessionData()->SetShipMID(ship->GetMID());
    // From the side, 60 away, level with a point 10 up: the ship is drawn
    // above the middle of the picture, the ground under it below.
    Ogre::Camera* camera =
        PlaceCamera(world.GetSceneManager(), Ogre::Vector3(64.0f, 10.0f, 124.0f), Ogre::Quaternion::IDENTITY);

    // The boarding beam's green glow from the ship down to the ground, and
    // the ring of the marker's soft green dots rising from the ground; any
    // green glow (not the ship's blue exhaust).
    const Ogre::ColourValue beamLow(0.3f, 0.9f, 0.7f), beamHigh(0.5f, 1.0f, 0.9f);
    const Ogre::ColourValue ringLow(0.2f, 0.5f, 0.3f);
    const Ogre::ColourValue glowLow(0.1f, 0.45f, 0.15f), glowHigh(1.0f, 1.0f, 0.85f);
    struct Case
    {
        const char* name;
        const Person* watched;
        bool marker;
    };
    const Case cases[] = {
        {"the player outside the ship sees the marker", player, true},
        {"anyone else sees none", stranger, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.Watch(c.watched);
        TimeSystem::Get()->AddGameTime(kShipWindowDt);
        ship->Update(kShipWindowDt);
        if (c.marker && ship->GetEnterShipMarker())
        {
            ship->GetEnterShipMarker()->FastForward(1.0f);
            // The marker's sparks look as their template makes them: the
            // ship's frame leaves their colours alone.
            Ogre::ParticleSystem* sparks = ship->GetEnterShipMarker()->GetSystem();
            ASSERT_GT(sparks->getNumParticles(), 0u);
            std::vector<Ogre::ColourValue> made;
            for (size_t i = 0; i < sparks->getNumParticles(); ++i)
                made.push_back(sparks->getParticle(i)->mColour);
            ship->Update(kShipWindowDt);
            for (size_t i = 0; i < made.size(); ++i)
                EXPECT_EQ(sparks->getParticle(i)->mColour, made[i]) << "spark " << i;
        }
        const Shot shot = world.Window()->Shoot(camera);
        const int w = shot.width, h = shot.height;
        // The ship is drawn a fifth of the height above the middle, the
        // ground under it a sixth below.
        const ShipWindowArea beam{w / 2 - 10, h / 3, w / 2 + 10, h / 2 + h / 10};
        const ShipWindowArea ground{w / 2 - 25, h / 2 + h / 8, w / 2 + 25, h / 2 + h / 4};
        const ShipWindowArea column{w / 2 - 40, 0, w / 2 + 40, h};
        EXPECT_EQ(ShipWindowCount(shot, beamLow, beamHigh, beam) > 300, c.marker) << "the beam";
        EXPECT_EQ(ShipWindowCount(shot, ringLow, Ogre::ColourValue::White, ground) > 100, c.marker) << "the ring";
        EXPECT_EQ(shot.Count(glowLow, glowHigh) - ShipWindowCount(shot, glowLow, glowHigh, column), 0)
            << "nothing beside";
        if (!c.marker)
        {
            EXPECT_EQ(shot.Count(glowLow, glowHigh), 0) << "no glow at all";
        }
    }
    ship->RemoveFromScene();
    TakeFromScene(world.GetScene(), ship.get());
    CameraSystem::Get()->SetWatchedMID(0);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(ShipWindow, TheExhaustBurnsLargerAtFullSpeedThanAtRest)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora", true);
    Ship* ship = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship);
    Engine* engine = ship->GetEngine();
    ASSERT_NE(engine, nullptr);
    // The watched ship burns its full exhaust.
    world.MakePlayers(ship);
    engine->DestroyEngineEffects();
    engine->CreateEngineEffects(stellar, ship->GetSceneNode(), true);
    // Looking straight down on the ship from above: its exhaust trails
    // toward the bottom of the picture.
    Ogre::Camera* camera = PlaceCamera(stellar->GetSceneManager(), Ogre::Vector3(0.0f, 60.0f, 10.0f),
                                       Ogre::Quaternion(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_X));

    // The glow of the flame and the gas cloud over the black sky.
    const Ogre::ColourValue low(0.2f, 0.2f, 0.2f), high(1.0f, 1.0f, 1.0f);
    const auto glowAt = [&](float speed) {
        ship->Body().SetVelocity(speed);
        engine->UpdateEngineEffects(-1.0f);
        // The particles of the last speed die out, then those of this one
        // fill the trail; the last pictures are counted.
        int glow = 0;
        for (int i = 0; i < 40; ++i)
        {
            const Shot shot = world.Window()->Shoot(camera);
            if (i >= 30)
                glow += shot.Count(low, high);
        }
        return glow;
    };
    const int atRest = glowAt(0.0f);
    const int atFullSpeed = glowAt(engine->GetMaxSpeed());
    EXPECT_GT(atRest, 0) << "a ship at rest still burns a small flame";
    EXPECT_GT(atFullSpeed, 2 * atRest) << "at rest " << atRest << ", at full speed " << atFullSpeed;
    EXPECT_EQ(world.Asserts(), 0);
}
