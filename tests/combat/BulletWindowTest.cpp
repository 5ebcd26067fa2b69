// Shots drawn in a window (under Xvfb) and read back by pixels: a bolt's
// head and its growing trail along the line of flight, and nothing once the
// shot has ended.
#include <gtest/gtest.h>

#include <cstdlib>

#include <OgreCamera.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "combat/BulletSystem.h"
#include "combat/WeaponStats.h"
#include "support/RenderTestFiles.h"
#include "support/ShipWorld.h"

namespace
{
// Fires one bolt through a BulletSystem set up from a small XML description and judges it by
// colour in pictures of a real window. Head and trail get flat red and flat green materials, so a
// pixel count within a colour range tells them apart. The pictures depend on their order: one
// before the shot, one after 6 steps, one after 60 more, and one once the bullets are destroyed.
// The two taken in flight are compared by the columns in which each colour lies.
constexpr float kBulletWindowDt = 1.0f / 60.0f;

const char* const kBolts = R"(<bullets>
  <bullet><name>bolt</name><head_material>Test/BoltRed</head_material><head_width>12</head_width>
    <head_length>12</head_length><trail_material>Test/BoltGreen</trail_material><trail_width>6</trail_width>
    <trail_length>120</trail_length><trail_initial_length>1</trail_initial_length></bullet>
</bullets>)";

// An unlit material of one flat colour.
void MakeFlatMaterial(const std::string& name, const Ogre::ColourValue& colour)
{
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(name, Ogre::RGN_DEFAULT);
    // A newly created material already has one technique with one pass, so index 0 is there to be
    // changed.
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(false);
    // With depth writing off, the head and the trail cannot hide each other through the depth
    // buffer.
    pass->setDepthWriteEnabled(false);
    // The unit has no texture: LBX_SOURCE1 passes on its first source, the manual colour, so the
    // pixels keep the colour that is counted later.
    pass->createTextureUnitState()->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT,
                                                         colour);
}
}

TEST(BulletWindow, ABoltShowsItsHeadAndAGrowingTrailBehindItUntilItEnds)
{
    // This comes before ShipWorld is built, because the flight scene needs a window to draw in.
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    shiptest::ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora", true);
    MakeFlatMaterial("Test/BoltRed", Ogre::ColourValue::Red);
    MakeFlatMaterial("Test/BoltGreen", Ogre::ColourValue::Green);
    BulletSystem* bullets = BulletSystem::Get();
    bullets->m_descriptionPath = world.Write("media/bullet.xml", kBolts);
    bullets->Init();
    // The shooter far off to the side; its shot starts left of the middle
    // of the picture and flies right.
    Ship* shooter = world.EnterShip("scout", stellar, Ogre::Vector3(0.0f, 0.0f, 3000.0f));
    ASSERT_TRUE(shooter);
    WeaponStats weapon;
    // The bullet_desc has to match a name in kBolts. The range of 1000 is far more than the 132
    // units flown here, so the shot does not run out before the last picture.
    weapon.LoadXML(ParseElement("<weapon_stats><fire_type>Bullet</fire_type><damage>1</damage>"
                                "<bullet_desc>bolt</bullet_desc><speed>120</speed><range>1000</range>"
                                "</weapon_stats>"));
    // Looking straight down from above: +X right, -Z up in the picture.
    Ogre::SceneManager* manager = stellar->GetSceneManager();
    Ogre::Camera* camera = manager->createCamera("Onlooker");
    camera->setNearClipDistance(1.0f);
    camera->setFarClipDistance(5000.0f);
    manager->getRootSceneNode()
        ->createChildSceneNode(Ogre::Vector3(0.0f, 300.0f, 0.0f),
                               Ogre::Quaternion(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_X))
        ->attachObject(camera);

    const Ogre::ColourValue redLow(0.5f, 0.0f, 0.0f), redHigh(1.0f, 0.3f, 0.3f);
    const Ogre::ColourValue greenLow(0.0f, 0.5f, 0.0f), greenHigh(0.3f, 1.0f, 0.3f);
    // Where on the picture the coloured pixels lie: their count and the
    // leftmost and rightmost column.
    struct Spread
    {
        int count = 0;
        // Both ends start outside the picture, so the first coloured column sets them both.
        int left = 1 << 30;
        int right = -1;
    };
    const auto spread = [](const Shot& shot, const Ogre::ColourValue& low, const Ogre::ColourValue& high) {
        Spread s;
        for (int x = 0; x < shot.width; ++x)
        {
            // Counts a strip one pixel wide and as high as the picture, which gives the column of
            // each hit.
            const int n = shot.Count(low, high, x, 0, x + 1, shot.height);
            if (n == 0)
                continue;
            s.count += n;
            s.left = std::min(s.left, x);
            s.right = std::max(s.right, x);
        }
        return s;
    };

    EXPECT_EQ(world.Window()->Shoot(camera).Count(redLow, redHigh), 0) << "nothing before the shot";
    ASSERT_TRUE(bullets->FireBullet(shooter, Ogre::Vector3(-100.0f, 0.0f, 0.0f), Ogre::Vector3::UNIT_X, nullptr, weapon,
                                    1.0f, false, true));
    // Moves the game time and the bullets on by the same step, then takes a picture. Calls add up,
    // as the same shot flies on between them.
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
        {
            world.SetGameTime(world.GameTime() + kBulletWindowDt);
            bullets->Update(kBulletWindowDt);
        }
        return world.Window()->Shoot(camera);
    };
    const Shot early = frames(6);
    const Spread headEarly = spread(early, redLow, redHigh);
    const Spread trailEarly = spread(early, greenLow, greenHigh);
    // Has to come first: without red pixels headEarly.right would stay -1, and the check below
    // would pass on an empty picture.
    ASSERT_GT(headEarly.count, 10) << "the head is drawn";
    EXPECT_LT(headEarly.right, early.width / 2) << "left of the middle, where the shot began";

    // At speed 120 a step covers 2 units, so 66 steps in all carry the bolt from x = -100 to x =
    // 32, past the middle of the picture at x = 0.
    const Shot later = frames(60);
    const Spread headLater = spread(later, redLow, redHigh);
    const Spread trailLater = spread(later, greenLow, greenHigh);
    EXPECT_GT(headLater.left, headEarly.right) << "the head has flown right";
    EXPECT_GT(headLater.right, later.width / 2);
    EXPECT_GT(trailLater.right - trailLater.left, 2 * (trailEarly.right - trailEarly.left) + 10)
        << "the trail has grown";
    // An empty trail fails here as well, since its left end would still be 1 << 30.
    EXPECT_LT(trailLater.left, headLater.left) << "the trail reaches back behind the head";
    EXPECT_GT(trailLater.count, trailEarly.count);

    bullets->DestroyAllBullets();
    const Shot after = world.Window()->Shoot(camera);
    EXPECT_EQ(after.Count(redLow, redHigh), 0) << "the head is gone with the shot";
    EXPECT_EQ(after.Count(greenLow, greenHigh), 0) << "and its trail";
}
