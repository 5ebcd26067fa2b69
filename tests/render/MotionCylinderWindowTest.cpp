// The motion cylinder in a real GL window (under Xvfb): the ship camera in a
// star system draws the generated streaks on it, and they rush past while
// the ship flies and stand still while it rests.
#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTexture.h>
#include <OgreTextureUnitState.h>

#include <cstdlib>
#include <vector>

#include "objects/Engine.h"
#include "render/CameraSystem.h"
#include "render/ShipCam.h"
#include "support/RenderTestFiles.h"
#include "support/ShipWorld.h"

using shiptest::ShipWorld;

namespace
{
constexpr float kDt = 1.0f / 60.0f;

// Streak light: the cylinder's green tint on black space, neither the grey
// hull nor the orange exhaust.
bool IsStreak(const uint8_t* p)
{
    return p[0] < 8 && p[1] >= 6 && p[1] > 2 * p[2];
}

// Which pixels of the picture's outer band (where the cylinder's wall is and
// the ship is not) show streak light.
std::vector<bool> StreakMask(const Shot& shot)
{
    std::vector<bool> mask;
    const int band = shot.height / 5;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
        {
            if (y >= band && y < shot.height - band && x >= band && x < shot.width - band)
                continue;
            mask.push_back(IsStreak(&shot.rgb[(size_t(y) * shot.width + x) * 3]));
        }
    return mask;
}

int Lit(const std::vector<bool>& mask)
{
    int lit = 0;
    for (bool b : mask)
        lit += b ? 1 : 0;
    return lit;
}

int Changed(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int changed = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        changed += a[i] != b[i] ? 1 : 0;
    return changed;
}
}

TEST(MotionCylinderWindow, TheStreaksRushPastWhileTheShipFliesAndStandStillAtRest)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora", true);
    Ship* ship = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship);
    world.MakePlayers(ship);
    CameraSystem* cameras = CameraSystem::Get();
    cameras->AttachCameraToWatched();
    ShipCam* cam = dynamic_cast<ShipCam*>(cameras->GetCurrentOperator());
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(cam->GetCylinderNode(), nullptr);
    Ogre::TextureUnitState* layer = cam->GetCylinderLayer(0);
    ASSERT_NE(layer, nullptr);

    // The streaks are the generated picture, read by the graphics card.
    const Ogre::TexturePtr streaks = layer->_getTexturePtr();
    ASSERT_TRUE(streaks);
    EXPECT_EQ(streaks->getName(), "motion_streaks.dds");
    streaks->load();
    EXPECT_EQ(streaks->getWidth(), 128u);

    // An onlooker riding on the cylinder, looking along it, sees only the
    // streaks move.
    Ogre::SceneManager* manager = stellar->GetSceneManager();
    Ogre::Camera* onlooker = manager->createCamera("Cylinder onlooker");
    onlooker->setNearClipDistance(0.1f);
    onlooker->setFarClipDistance(100000.0f);
    cam->GetCylinderNode()
        ->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion(Ogre::Degree(180.0f), Ogre::Vector3::UNIT_Y))
        ->attachObject(onlooker);

    const auto fly = [&](float speed) {
        ship->Body().SetVelocity(speed);
        for (int i = 0; i < 10; ++i)
            cameras->Tick(kDt);
        return StreakMask(world.Window()->Shoot(onlooker));
    };
    const std::vector<bool> rest1 = fly(0.0f);
    const std::vector<bool> rest2 = fly(0.0f);
    const std::vector<bool> fast1 = fly(ship->GetEngine()->GetMaxSpeed());
    const std::vector<bool> fast2 = fly(ship->GetEngine()->GetMaxSpeed());

    // Faint lines of light over some of the band, not a lit wall.
    const int size = static_cast<int>(rest1.size());
    EXPECT_GT(Lit(rest1), size / 100) << "streaks are drawn at rest too";
    EXPECT_GT(Lit(fast2), size / 100);
    EXPECT_LT(Lit(rest1), size / 2);
    EXPECT_EQ(Changed(rest1, rest2), 0) << "at rest the streaks stand still";
    EXPECT_GT(Changed(fast1, fast2), size / 200) << "flying, they rush past";
    EXPECT_EQ(world.Asserts(), 0);
}
