// What a ship does around its flight: the chase camera lagging behind its
// turns, the rebound of a collision fading away, the descent onto a planet's
// ground, the docking beam toward the station pulling it in, and the teleport
// drive's countdown home.
#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

#include "console/DiagnosticsSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "objects/Dock.h"
#include "objects/TeleportationDrive.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "render/ShipCam.h"
#include "platform/particles/ParticleEffect.h"
#include "support/PersonTestWorld.h"
#include "support/SceneSupport.h"
#include "support/ShipWorld.h"
#include "support/PhysicsProbe.h"

using shiptest::ShipWorld;

namespace
{
constexpr float kShipMotionDt = 1.0f / 60.0f;

// The scout in Velmora with the player in it and the chase camera on it.
struct ChaseCameraFlight
{
    ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora");
    Ship* ship = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
    CameraSystem* cameras = CameraSystem::Get();
    ShipCam* cam = nullptr;

    ChaseCameraFlight()
    {
        world.MakePlayers(ship);
        cam = static_cast<ShipCam*>(cameras->CreateCamera(CameraSystem::CameraType_Ship));
        cam->SetTarget(ship->GetMID());
    }
};
}

TEST(ShipChaseCamera, TheCameraSwingsOutOfATurnTurningLessThanTheShipAndCatchesUp)
{
    ChaseCameraFlight flight;
    ShipWorld& world = flight.world;
    Ship* ship = flight.ship;
    CameraSystem* cameras = flight.cameras;
    ShipCam* cam = flight.cam;
    ASSERT_NE(cameras->GetCamera(), nullptr);
    const float side = cam->GetDefaultOffset().z / 2.5f;  // the full swing at the top turn rate
    const float lift = cam->GetDefaultOffset().z / 5.0f;
    // Frames of flight with the camera following.
    const auto fly = [&](int frames) {
        for (int i = 0; i < frames; ++i)
        {
            world.RunFrames(1, kShipMotionDt);
            cam->Tick(kShipMotionDt);
        }
    };
    // The camera's place in the ship's frame, and the yaw (degrees, left
    // positive) of the camera's view and of the ship's nose in the world.
    const auto cameraInShip = [&] {
        return ship->GetOrientation().Inverse() * (cameras->GetCamera()->getDerivedPosition() - ship->GetPosition());
    };
    const auto yaw = [](const Ogre::Vector3& d) { return Ogre::Math::ATan2(-d.x, -d.z).valueDegrees(); };
    const auto nose = [&] { return ship->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z; };

    struct Case
    {
        const char* name;
        int command;
        float x, y;  // the camera's swing in the ship's frame, in full swings
    };
    const Case cases[] = {
        {"a left turn swings the camera out to the left", Flight_Left, -1.0f, 0.0f},
        {"a right turn swings it to the right", Flight_Right, 1.0f, 0.0f},
        {"a climb lifts it", Flight_Up, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ship->GetEngine()->StopShip();
        PhysicsSystem::Get()->SetMobilePositionAndOrientation(ship, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
        fly(240);  // settled straight behind
        const Ogre::Vector3 rest = cameraInShip();
        ASSERT_NEAR(rest.x, 0.0f, 0.05f);
        ship->GetEngine()->ApplyControl(Flight_Forward, 2.0f);
        ship->GetEngine()->ApplyControl(c.command, 1.0f);
        ASSERT_NE(ship->GetEngine()->GetHeadingRateFraction() + ship->GetEngine()->GetPitchRateFraction(), 0.0f);
        const float shipYawBefore = yaw(nose());
        const float cameraYawBefore = yaw(cameras->GetCamera()->getDerivedDirection());
        fly(30);
        // Half a second at a full turn: the camera has swung most of the way
        // (it closes 2 × dt of the gap each frame) ...
        const Ogre::Vector3 turning = cameraInShip();
        EXPECT_NEAR((turning.x - rest.x) / side, c.x * 0.64f, 0.1f);
        EXPECT_NEAR((turning.y - rest.y) / lift, c.y * 0.64f, 0.1f);
        if (c.x != 0.0f)
        {
            // ... and looks at the ship's nose from the outside of the turn:
            // its view has turned less than the ship.
            const float shipTurn = yaw(nose()) - shipYawBefore;
            const float cameraTurn = yaw(cameras->GetCamera()->getDerivedDirection()) - cameraYawBefore;
            EXPECT_GT(std::fabs(shipTurn), 40.0f);
            EXPECT_GT(std::fabs(cameraTurn), 0.9f * std::fabs(shipTurn));
            EXPECT_LT(std::fabs(cameraTurn), std::fabs(shipTurn) - 0.2f);
        }
        // Let go: the turn stops and the camera comes back behind the ship.
        ship->GetEngine()->ResetControls(false);
        fly(240);
        const Ogre::Vector3 after = cameraInShip();
        EXPECT_NEAR(after.x, rest.x, 0.02f * side);
        EXPECT_NEAR(after.y, rest.y, 0.05f * lift);
        EXPECT_NEAR(yaw(cameras->GetCamera()->getDerivedDirection()), yaw(nose()), 0.3f);
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(ShipChaseCamera, TheCameraOutlivesTheWatchedShipLeavingTheScene)
{
    // The player's ship leaves the star system (for a planet's surface, say)
    // with the chase camera hanging on it; the camera stays in the scene
    // until the scene goes, and then goes with it.
    ChaseCameraFlight flight;
    ShipWorld& world = flight.world;
    Stellar* stellar = flight.stellar;
    Ship* ship = flight.ship;
    CameraSystem* cameras = flight.cameras;
    ShipCam* cam = flight.cam;
    world.RunFrames(1, kShipMotionDt);
    cam->Tick(kShipMotionDt);
    ASSERT_NE(cameras->GetCameraNode(), nullptr);
    ASSERT_EQ(cameras->GetCameraParentNode(), ship->GetSceneNode()) << "the camera hangs on the ship";

    ship->RemoveFromScene();
    EXPECT_EQ(cameras->GetCameraParentNode(), stellar->GetSceneManager()->getRootSceneNode());
    EXPECT_NO_THROW(SceneCameraWorld::OnSceneDeactivated());
    EXPECT_EQ(cameras->GetCamera(), nullptr);
    EXPECT_EQ(world.Asserts(), 0);
}

// Under diagnosis a ship writes the length of each rebound that is still
// fading, as a whole number at the stream's precision 0; a settled ship
// writes nothing.
TEST(ShipRebound, TheDiagnosisNamesEachFadingReboundByItsLength)
{
    ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora");
    Ship* ship = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    OptionSystem::Get()->m_enableDiagnostics = true;
    diagnostics->SetDiagnosedMID(ship->GetMID());
    const struct
    {
        Ogre::Vector3 linear;
        Ogre::Vector3 angular;
        const char* text;
    } cases[] = {{Ogre::Vector3(0, 0, 198.4f), Ogre::Vector3::ZERO, "Rebound linear=1e+02\n"},
                 {Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, 5.0f), "Rebound angular=4\n"},
                 {Ogre::Vector3::ZERO, Ogre::Vector3::ZERO, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ship->SetReboundVelocity(c.linear);
        ship->SetReboundSpin(c.angular);
        diagnostics->ClearDiagnosis();
        ship->DecayRebound(0.5f);
        EXPECT_EQ(diagnostics->GetDiagnosis(), c.text);
    }
    diagnostics->SetDiagnosedMID(0);
    OptionSystem::Get()->m_enableDiagnostics = false;
}

TEST(ShipRebound, ABounceDriftsTheShipAndFadesAway)
{
    ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora");
    Ship* ship = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
    // 100 sideways loses 150 a second: gone after 40 frames (2/3 s), having
    // carried the ship 100 × 40/60 / 2 plus half a frame's step.
    ship->SetReboundVelocity(Ogre::Vector3(100.0f, 0.0f, 0.0f));
    ship->SetReboundSpin(Ogre::Vector3(0.0f, 1.0f, 0.0f));
    world.RunFrames(30, kShipMotionDt);
    EXPECT_EQ(ship->GetReboundSpin(), Ogre::Vector3::ZERO) << "a spin of 1 loses 2 a second";
    world.RunFrames(9, kShipMotionDt);
    EXPECT_NEAR(ship->GetReboundVelocity().x, 2.5f, 1e-3f);
    world.RunFrames(1, kShipMotionDt);
    EXPECT_EQ(ship->GetReboundVelocity(), Ogre::Vector3::ZERO);
    EXPECT_NEAR(ship->GetPosition().x, (4000.0f - 2.5f * 780.0f) / 60.0f, 0.2f);
    const Ogre::Vector3 stopped = ship->GetPosition();
    const Ogre::Quaternion turned = ship->GetOrientation();
    EXPECT_FALSE(turned.equals(Ogre::Quaternion::IDENTITY, Ogre::Degree(1.0f))) << "the spin turned the ship";
    world.RunFrames(30, kShipMotionDt);
    EXPECT_TRUE(ship->GetPosition().positionEquals(stopped, 1e-3f));
    EXPECT_TRUE(ship->GetOrientation().equals(turned, Ogre::Degree(0.01f)));
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(ShipLanding, TheShipSinksFasterFromHighUpAndStopsAtTwiceItsRadius)
{
    PersonTestWorld world(Scene::KindLandscape, 0.0f);
    TestTerrain ground(world, world.GetSceneManager(), [](float, float) { return 0.0f; });
    shiptest::LoadGameShips();
    // The exhaust scripts (the world's group already holds the meshes).
    TempDir scripts;
    scripts.Write("ship_effects.particle",
                  ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/ship_effects.particle"));
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(scripts.Path(), "FileSystem", "Ships");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("Ships");
    TimeSystem::Get()->SetGameTime(100.0f);

    std::unique_ptr<Ship> ship(ShipFactory::Get()->Instantiate("scout"));
    // The scout is drawn only near the camera, which this world has none of.
    ship->SetMaxRenderDistance(-1.0f);
    ship->SetStoredPosition(Ogre::Vector3(64.0f, 500.0f, 64.0f));
    PutInScene(world.GetScene(), ship.get());
    ASSERT_TRUE(ship->AddToScene(&world.GetScene()));
    const float threshold = 2.0f * ship->GetBoundingRadius();
    ASSERT_GT(threshold, 1.0f);

    struct Case
    {
        float height;   // times the threshold
        float descent;  // in one frame
        bool landing;   // still landing after the frame
    };
    // The descent speed is 100 × (1 − √(threshold / height)), at least 1.
    const Case cases[] = {
        {4.0f, 50.0f * kShipMotionDt, true}, {1.0001f, 1.0f * kShipMotionDt, true}, {1.0f, 0.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        const Ogre::Vector3 start(64.0f, c.height * threshold, 64.0f);
        PhysicsSystem::Get()->SetMobilePositionAndOrientation(ship.get(), start, Ogre::Quaternion::IDENTITY);
        ship->GetEngine()->SetDockSpot(start, Ogre::Quaternion::IDENTITY);
        ship->Body().SetVelocity(40.0f);
        ship->SetLanding(true);
        TimeSystem::Get()->AddGameTime(kShipMotionDt);
        ship->Update(kShipMotionDt);
        EXPECT_NEAR(start.y - ship->GetPosition().y, c.descent, 1e-3f);
        EXPECT_EQ(ship->IsLanding(), c.landing);
        if (c.landing)
        {
            EXPECT_EQ(ship->Body().GetVelocity(), 0.0f) << "a landing ship does not fly on";
        }
        ship->SetLanding(false);
    }
    ship->RemoveFromScene();
    TakeFromScene(world.GetScene(), ship.get());
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(ShipDockBeam, AStationPullingTheShipInShowsItsBeamTowardTheStation)
{
    struct Case
    {
        const char* name;
        bool watched;
        bool stationInScene;
        bool beam;
        bool sphere;
    };
    const Case cases[] = {
        {"another ship shows the beam and its dock sphere", false, true, true, true},
        {"the watched ship shows the beam only", true, true, true, false},
        {"a station that left the scene lets go", false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShipWorld world;
        Stellar* stellar = world.MakeFlightScene("Velmora");
        Stellar* elsewhere = world.MakeScene<Stellar>("Ashkar", false);
        Ship* station = world.EnterShip("station", stellar, Ogre::Vector3(300.0f, 0.0f, -400.0f));
        Ship* ship = ShipFactory::Get()->Instantiate("scout");
        if (c.watched)
            world.MakePlayers(ship);
        SceneSystem::Get()->EnterScene(ship, stellar, Ogre::Vector3::ZERO);
        ship->SetDockingStation(station->GetMID());
        if (!c.stationInScene)
            SceneSystem::Get()->EnterScene(station, elsewhere, Ogre::Vector3::ZERO);
        world.RunFrames(1, kShipMotionDt);

        EXPECT_EQ(ship->GetDockBeam() && ship->GetDockBeam()->GetSystem()->isVisible(), c.beam);
        EXPECT_EQ(ship->GetDockSphere() && ship->GetDockSphere()->isVisible(), c.sphere);
        EXPECT_EQ(ship->IsDocking(), c.stationInScene);
        if (c.beam)
        {
            const Ogre::Vector3 along =
                ship->GetDockBeam()->GetSystem()->getParentSceneNode()->_getDerivedOrientation() *
                Ogre::Vector3::NEGATIVE_UNIT_Z;
            EXPECT_TRUE(along.positionEquals(Ogre::Vector3(300.0f, 0.0f, -400.0f).normalisedCopy(), 1e-3f));
            // Let go: beam and sphere are hidden.
            ship->SetDockingStation(0);
            world.RunFrames(1, kShipMotionDt);
            EXPECT_FALSE(ship->GetDockBeam()->GetSystem()->isVisible());
            EXPECT_FALSE(ship->GetDockSphere() && ship->GetDockSphere()->isVisible());
        }
        EXPECT_EQ(world.Asserts(), 0);
    }
}

TEST(ShipTeleport, TheDriveCountsDownOnceAFrameOnlyNearHome)
{
    ShipWorld world;
    TextDirectory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("english_loc.xml"), "text"));
    // Named unlike its galaxy: the drive asks for the galaxy.
    Stellar* home = world.MakeFlightScene("Velmora");
    const auto inGalaxy = [home](const std::string& galaxy) {
        xmlp::ParseError error;
        home->LoadXML(
            xmlp::ParseDocument("<stellar><name>Velmora</name><galaxy>" + galaxy + "</galaxy></stellar>", error));
    };
    Ship* station = world.EnterShip("station", home, Ogre::Vector3(0.0f, 0.0f, -3000.0f));
    Ship* ship = ShipFactory::Get()->Instantiate("scout");
    world.MakePlayers(ship);
    SceneSystem::Get()->EnterScene(ship, home, Ogre::Vector3::ZERO);
    TeleportationDrive* drive = ship->GetTeleportationDrive();

    // Where and when the drive starts.
    struct Start
    {
        const char* name;
        const char* galaxy;
        bool jumping;
        bool starts;
    };
    const Start starts[] = {{"at home", TeleportationDrive::kHomeGalaxy, false, true},
                            {"at home, the name in other letters", "VIRGO", false, true},
                            {"too far from home", "Orion", false, false},
                            {"while jumping", TeleportationDrive::kHomeGalaxy, true, false}};
    for (const Start& s : starts)
    {
        SCOPED_TRACE(s.name);
        inGalaxy(s.galaxy);
        if (s.jumping)
            ship->InitiateJump(station->GetMID(), Ogre::Vector3::ZERO);
        drive->Activate(station->GetMID());
        EXPECT_EQ(drive->IsActive(), s.starts);
        ship->ResetJump();
        drive->Cancel();
    }
    inGalaxy(TeleportationDrive::kHomeGalaxy);

    // The countdown: one step a frame, however long the frame, then the
    // teleport; a destroyed destination ends it with the ship where it was.
    drive->Activate(station->GetMID());
    struct Frame
    {
        float seconds;
        int step;  // after the frame
    };
    for (const Frame& f : {Frame{0.1f, 10}, Frame{0.5f, 10}, Frame{3.0f, 9}, Frame{kShipMotionDt, 8},
                           Frame{kShipMotionDt, 7}, Frame{kShipMotionDt, 7}, Frame{4.0f, 6}})
    {
        world.RunFrames(1, f.seconds);
        EXPECT_EQ(drive->GetCountdownStep(), f.step) << "after a frame of " << f.seconds << " s";
    }
    station->RemoveFromScene();
    TakeFromScene(*home, station);
    delete station;
    world.RunFrames(1, 4.0f);
    EXPECT_FALSE(drive->IsActive());
    EXPECT_EQ(ship->GetScene(), home);
    // The player was told each time, in the game's own words (this world
    // has no UI to show them).
    EXPECT_EQ(world.LogText().find("Failed LookupText"), std::string::npos);
}

// How a ship's body enters a scene: in open space it collides as a ship; in
// a wormhole's tunnel space (a star system of stable points) it touches
// nothing; a ship already in its jump enters the jump space's group.
TEST(ShipSceneEntry, TunnelSpaceAndJumpSpaceSetTheBodysCollision)
{
    ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora");

    Ship* cruising = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
    ASSERT_TRUE(cruising && cruising->Body().GetActor());
    EXPECT_TRUE(physicsprobe::CollisionEnabled(cruising));
    EXPECT_NE(physicsprobe::CollisionGroup(cruising), static_cast<uint32_t>(CollisionGroup_JumpSpace));

    Ship* jumping = ShipFactory::Get()->Instantiate("scout");
    ASSERT_NE(jumping, nullptr);
    jumping->SetTimeJumpEngage(TimeSystem::Get()->GetGameTime());
    SceneSystem::Get()->EnterScene(jumping, stellar, Ogre::Vector3(0.0f, 0.0f, 500.0f));
    ASSERT_NE(jumping->Body().GetActor(), nullptr);
    EXPECT_EQ(physicsprobe::CollisionGroup(jumping), static_cast<uint32_t>(CollisionGroup_JumpSpace));

    stellar->LoadXML(ParseElement("<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy><skybox></skybox>"
                                  "<stable_point>0 0 0</stable_point><stable_point>0 0 -5000</stable_point>"
                                  "<allow_pirates>false</allow_pirates></stellar>"));
    ASSERT_TRUE(stellar->HasStablePoints());
    Ship* passing = world.EnterShip("scout", stellar, Ogre::Vector3(0.0f, 0.0f, -1000.0f));
    ASSERT_TRUE(passing && passing->Body().GetActor());
    EXPECT_FALSE(physicsprobe::CollisionEnabled(passing));
    EXPECT_TRUE(physicsprobe::CollisionEnabled(cruising)) << "ships already there keep theirs";
    EXPECT_EQ(world.Asserts(), 0);
}
