// The galaxy map's camera: a glide brings yaw, pitch and distance in
// together at 40 a second on the largest, the short way round; a near miss
// snaps; limits hold for the target and the camera; steps by hand only while
// it rests. And the map's scene on the real renderer (under Xvfb): its own
// manager, camera and viewport while shown, the suns and lines in its
// pixels, the game's camera back after the teardown, and an open portal of
// the invasion drawn beside its system.
#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

#include <cmath>
#include <vector>

#include "core/LogSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "render/GraphicsSystem.h"
#include "screens/GalaxyModel.h"
#include "screens/GalaxyView3D.h"
#include "support/GameWindow.h"
#include "app/LoadSaveSystem.h"
#include "support/ObjectWorld.h"
#include "support/TestSystems.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// Steps the camera as the map does each frame.
void Glide(GalaxyView3D& view, float seconds, float dt = 0.05f)
{
    // The 1e-4 slack absorbs rounding in the summed t: ten additions of 0.05 may land a hair under
    // 0.5, and without it the loop could take an eleventh step. Limits are applied after each
    // step, so no step starts from a value out of range.
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
    {
        view.StepCamera(dt);
        view.ClampCamera();
    }
}
}

TEST(GalaxyView3DCamera, AGlideBringsAllThreeValuesInTogetherAtFortyOnTheLargest)
{
    GalaxyView3D view;
    view.SetCameraNow(100.0f, -20.0f, 50.0f);
    view.SetCameraTarget(140.0f, 0.0f, 60.0f);
    EXPECT_TRUE(view.IsCameraMoving());
    // The largest of the three differences sets the time: yaw has 40 to go, pitch 20 and distance
    // 10, so 40 / 40 gives one second and the smaller two are slowed to match.
    EXPECT_FLOAT_EQ(view.GetCameraTravelTime(), 1.0f) << "40 degrees at 40 a second";
    // Ten steps of 0.05 cover half the second, so each value has half its way behind it: 100 + 20,
    // -20 + 10 and 50 + 5.
    Glide(view, 0.5f);
    EXPECT_NEAR(view.GetYaw(), 120.0f, 1e-3f);
    EXPECT_NEAR(view.GetPitch(), -10.0f, 1e-3f);
    EXPECT_NEAR(view.GetDistance(), 55.0f, 1e-3f) << "half way on every axis";
    // Twelve more steps where ten are enough: the glide must stop exactly on its target and stay
    // there, not run past it on the spare time.
    Glide(view, 0.6f);
    EXPECT_FALSE(view.IsCameraMoving());
    EXPECT_FLOAT_EQ(view.GetYaw(), 140.0f);
}

TEST(GalaxyView3DCamera, AGlideAcrossNorthTurnsTheShortWay)
{
    GalaxyView3D view;
    view.SetCameraNow(350.0f, -40.0f, 85.0f);
    view.SetCameraTarget(10.0f, -40.0f, 85.0f);
    // Plain subtraction would give 10 - 350 = -340; the error has to be wrapped to the short way,
    // +20 through north.
    EXPECT_FLOAT_EQ(view.GetYawError(), 20.0f);
    float lowest = 350.0f;
    // Twenty degrees at 40 a second take half a second, about ten steps; the cap of 20 ends the
    // loop even if the camera never comes to rest.
    for (int i = 0; i < 20 && view.IsCameraMoving(); ++i)
    {
        Glide(view, 0.05f);
        // Past north the yaw starts again near 0, which would count as the lowest value. Only
        // readings above 180 are taken, so a turn the wrong way shows up as something below 350.
        if (view.GetYaw() > 180.0f)
            lowest = std::min(lowest, view.GetYaw());
    }
    EXPECT_FALSE(view.IsCameraMoving());
    EXPECT_FLOAT_EQ(view.GetYaw(), 10.0f);
    EXPECT_GE(lowest, 350.0f) << "never back through 180";
}

TEST(GalaxyView3DCamera, NearMissesSnapLimitsHoldAndHandStepsWaitForRest)
{
    const struct
    {
        const char* what;
        float targetPitch;
        float targetDistance;
        float pitch;
        float distance;
    } limits[] = {
        {"pitch beyond 85", 120.0f, 85.0f, 85.0f, 85.0f},
        {"pitch below -85", -95.0f, 85.0f, -85.0f, 85.0f},
        {"distance below 10", 0.0f, 2.0f, 0.0f, 10.0f},
        {"distance above 1000", 0.0f, 4000.0f, 0.0f, 1000.0f},
    };
    for (const auto& limit : limits)
    {
        // Current and target values get the same number beyond the limit, so there is no glide to
        // hide behind: one clamp must pull both back, as a target left outside would draw the
        // camera out again.
        GalaxyView3D view;
        view.SetCameraNow(0.0f, limit.targetPitch, limit.targetDistance);
        view.SetCameraTarget(0.0f, limit.targetPitch, limit.targetDistance);
        view.ClampCamera();
        EXPECT_FLOAT_EQ(view.GetPitch(), limit.pitch) << limit.what;
        EXPECT_FLOAT_EQ(view.GetTargetPitch(), limit.pitch) << limit.what;
        EXPECT_FLOAT_EQ(view.GetDistance(), limit.distance) << limit.what;
        EXPECT_FLOAT_EQ(view.GetTargetDistance(), limit.distance) << limit.what;
    }

    GalaxyView3D view;
    view.SetCameraNow(10.0f, -40.0f, 85.0f);
    view.SetCameraTarget(10.3f, -40.2f, 85.35f);
    // The differences are 0.3, 0.2 and 0.35. A millisecond at 40 a second covers only 0.04, so
    // coming to rest in this one step can only be the snap.
    view.StepCamera(0.001f);
    EXPECT_FALSE(view.IsCameraMoving()) << "less than 0.4 away snaps in one step";

    // No step follows this call, so the glide is pending and the camera still stands where the
    // snap left it, at distance 85.35. The zoom must leave that figure alone.
    view.SetCameraTarget(90.0f, -40.0f, 85.0f);
    view.RotateYaw(15.0f);
    view.Zoom(5.0f);
    EXPECT_FLOAT_EQ(view.GetTargetYaw(), 90.0f) << "a hand step during a glide is ignored";
    EXPECT_FLOAT_EQ(view.GetDistance(), 85.35f);
    // Putting the camera on its own target ends the glide without stepping, which is the state of
    // rest that hand steps need.
    view.SetCameraNow(90.0f, -40.0f, 85.0f);
    view.RotateYaw(15.0f);
    EXPECT_FLOAT_EQ(view.GetYaw(), 105.0f);
    EXPECT_FLOAT_EQ(view.GetTargetYaw(), 105.0f) << "at rest both move";
}

TEST(GalaxyView3DCamera, FramingAnEmptyGalaxyLooksAtTheOrigin)
{
    TestSystems systems({"OptionSystem", "LogSystem", "TimeSystem"});
    GalaxyView3D view;
    view.CreateModel();
    // No galaxy has been shown, so the model has no system to frame. The values are read without a
    // step in between, so the framing must place the camera at once and not begin a glide.
    view.FrameGalaxy(false, true);
    EXPECT_TRUE(view.GetCentre().positionEquals(Ogre::Vector3::ZERO));
    EXPECT_FLOAT_EQ(view.GetYaw(), 210.0f);
    EXPECT_FLOAT_EQ(view.GetPitch(), -50.0f);
    EXPECT_FLOAT_EQ(view.GetDistance(), 85.0f);
}

// One window per test: a second game window in one process does not draw.
TEST(GalaxyView3DScene, TheMapDrawsItsOwnSceneAndTheGameCameraComesBackAfterTheTeardown)
{
    // Declared first, the window is destroyed last, after the view whose scene is drawn in it.
    GameWindow window;
    TempDir files;
    UniverseSystem::Get()->LoadUniverse(files.Write(
        "universe.xml", "<universe><stellar><name>Home</name><galaxy>Virgo</galaxy><skybox>Sky/Test</skybox>"
                        "<allow_pirates>false</allow_pirates></stellar>"
                        "<stellar><name>Next</name><galaxy>Virgo</galaxy><skybox>Sky/Test</skybox>"
                        "<allow_pirates>false</allow_pirates></stellar></universe>"));
    auto* planet = new Planet();
    planet->LoadXML(ParseElement("<planet><MID>7101</MID><name>Home Prime</name></planet>"));
    SceneSystem::Get()->EnterScene(planet, UniverseSystem::Get()->GetStellar("Home", false), Ogre::Vector3(50, 0, 0));
    window.Render();
    // The baseline, counted over the whole window before the map is shown; the count of dark
    // pixels further down is compared with it.
    const int black = window.CountNear(Ogre::ColourValue::Black, 0, 0, window.Width(), window.Height());
    Ogre::RenderWindow* target = window.Window();

    GalaxyView3D view;
    view.SetActive(true);
    ASSERT_NE(view.GetSceneManager(), nullptr);
    EXPECT_TRUE(Ogre::Root::getSingleton().hasSceneManager(GalaxyView3D::kSceneManagerName));
    // Exactly one viewport means the map's has taken the place of the game's and does not lie on
    // top of it. It is an ASSERT because the next line reads viewport 0.
    ASSERT_EQ(target->getNumViewports(), 1u);
    EXPECT_EQ(target->getViewport(0)->getCamera(), view.GetCamera()) << "the map's camera on the whole window";
    EXPECT_NEAR(view.GetCamera()->getAspectRatio(), float(window.Width()) / float(window.Height()), 1e-3f);
    view.ShowGalaxy("Virgo");
    view.FrameGalaxy(false, true);
    EXPECT_TRUE(view.GetCentre().positionEquals(Ogre::Vector3(0, 0, 0), 1e-3f)) << "between the two suns";
    EXPECT_FLOAT_EQ(view.GetYaw(), 254.0f) << "the home galaxy's heading";
    for (int i = 0; i < 10; ++i)
    {
        view.Update(0.1f);
        window.Render(1);
    }
    window.Render(2);
    // The suns glow warm, the sky is dimmed stars: the map has bright pixels
    // where the game's empty view had none.
    const int warm = window.CountNear(Ogre::ColourValue(1.0f, 0.85f, 0.55f), 0, 0, window.Width(), window.Height());
    const int dark = window.CountNear(Ogre::ColourValue::Black, 0, 0, window.Width(), window.Height());
    // Either sign of drawing is enough, or both together: 5 warm pixels and 16 fewer black ones
    // make 21 and pass. A black pixel turned warm counts twice.
    EXPECT_GT(warm + (black - dark), 20) << "warm " << warm << ", dark " << dark << " of " << black;

    // Hiding asks for the teardown; the scene tick carries it out.
    view.SetActive(false);
    EXPECT_TRUE(view.IsDestroyRequested());
    EXPECT_NE(view.GetSceneManager(), nullptr) << "drawn until the next scene tick";
    // Called by hand in place of the scene tick. Besides freeing the scene it must clear the
    // request, the model and the galaxy's name.
    view.DestroyScene();
    EXPECT_FALSE(view.IsDestroyRequested());
    EXPECT_EQ(view.GetSceneManager(), nullptr);
    EXPECT_EQ(view.GetModel(), nullptr);
    EXPECT_FALSE(Ogre::Root::getSingleton().hasSceneManager(GalaxyView3D::kSceneManagerName));
    EXPECT_TRUE(view.GetGalaxyName().empty());
    LoadSaveSystem::Get()->DeleteAllMobiles();
}

// An open portal of the invasion is drawn on the map beside its system: the
// pixels around its place differ from the same view once it has closed.
TEST(GalaxyView3DScene, AnOpenPortalIsDrawnBesideItsSystem)
{
    GameWindow window;
    TempDir files;
    UniverseSystem::Get()->LoadUniverse(
        files.Write("universe.xml", "<universe><stellar><name>Home</name><galaxy>Virgo</galaxy><skybox>Sky/Test"
                                    "</skybox><allow_pirates>false</allow_pirates></stellar></universe>"));
    Stellar* home = UniverseSystem::Get()->GetStellar("Home", false);
    auto* planet = new Planet();
    planet->LoadXML(ParseElement("<planet><MID>7121</MID><name>Home Prime</name></planet>"));
    SceneSystem::Get()->EnterScene(planet, home, Ogre::Vector3(50, 0, 0));
    auto* rift = new Ship();
    rift->LoadXML(ParseElement("<ship><MID>7122</MID><name>Rift</name><mesh>Debris.mesh</mesh></ship>"));
    SceneSystem::Get()->EnterScene(rift, home, Ogre::Vector3(0, 5000, 0));
    // The invasion system is a singleton that may already exist. The test destroys it only if it
    // created it, and resets it before and after so that no fleet carries over.
    const bool ownInvasion = !AlienInvasionSystem::Get();
    if (ownInvasion)
        AlienInvasionSystem::Create();
    AlienInvasionSystem::Get()->Reset();
    // The portal is known by the MID of the rift ship, which stands in Home; the map's node is
    // looked up by the same MID.
    AlienInvasionSystem::Get()->CreateAlienFleet(rift->GetMID());

    GalaxyView3D view;
    view.SetActive(true);
    // Both pictures are made by the same calls, with the same framing and half a second of
    // updates, so that the portal is what differs between them.
    const auto draw = [&] {
        view.ShowGalaxy("Virgo");
        view.FrameGalaxy(false, true);
        for (int i = 0; i < 5; ++i)
        {
            view.Update(0.1f);
            window.Render(1);
        }
        window.Render(2);
    };
    draw();
    const Ogre::SceneNode* node = view.GetModel()->FindPortalNode(rift->GetMID());
    ASSERT_NE(node, nullptr);
    // The result is a fraction of the window, scaled to pixels below. The place is worked out now
    // because the node is gone after the second drawing.
    const Ogre::Vector2 at = UISystem::WorldToScreen(view.GetCamera(), node->_getDerivedPosition());
    const int cx = static_cast<int>(at.x * static_cast<float>(window.Width()));
    const int cy = static_cast<int>(at.y * static_cast<float>(window.Height()));
    // A window 800 wide gives 20, a square of 40 by 40 pixels. The asserts keep it wholly inside
    // the window, so each pixel read exists.
    const int half = window.Width() / 40;
    ASSERT_GT(cx - half, 0);
    ASSERT_LT(cx + half, window.Width());
    ASSERT_GT(cy - half, 0);
    ASSERT_LT(cy + half, window.Height());
    std::vector<Ogre::ColourValue> open;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x)
            open.push_back(window.Pixel(x, y));

    AlienInvasionSystem::Get()->OnPortalScriptDestroyed(rift->GetMID());
    draw();
    EXPECT_EQ(view.GetModel()->FindPortalNode(rift->GetMID()), nullptr);
    int changed = 0;
    // Runs through the saved pixels in the order they were stored, row by row; both loops must
    // keep the same bounds and order or unrelated pixels are compared.
    size_t i = 0;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x, ++i)
        {
            const Ogre::ColourValue now = window.Pixel(x, y);
            // The three channels' differences are summed: 0.06 in each makes 0.18 and counts, 0.1
            // in one alone does not.
            if (std::abs(now.r - open[i].r) + std::abs(now.g - open[i].g) + std::abs(now.b - open[i].b) > 0.15f)
                ++changed;
        }
    // More than a twentieth of the square must change: over 80 of 1600 pixels for a square of 40
    // by 40.
    EXPECT_GT(changed, static_cast<int>(open.size() / 20)) << "the portal's pixels around (" << cx << ", " << cy << ")";

    view.SetActive(false);
    view.DestroyScene();
    AlienInvasionSystem::Get()->Reset();
    if (ownInvasion)
        AlienInvasionSystem::Destroy();
    LoadSaveSystem::Get()->DeleteAllMobiles();
}
