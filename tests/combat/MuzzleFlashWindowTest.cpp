// A muzzle flash drawn in a window (under Xvfb) and read back by pixels: it
// lights up in its colour, darkens frame by frame and is gone after a
// quarter of a second.
#include <gtest/gtest.h>

#include <cstdlib>

#include <OgreCamera.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>

#include "combat/BulletSystem.h"
#include "support/LitFrontCamera.h"
#include "support/RenderTestFiles.h"
#include "support/ShipWorld.h"

TEST(MuzzleFlashWindow, AFlashShowsItsColourDarkensAndIsGoneAfterAQuarterSecond)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    shiptest::ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora", true);
    // Drawn in the colour of its billboard.
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create("Test/Flash", Ogre::RGN_DEFAULT);
    material->getTechnique(0)->getPass(0)->setLightingEnabled(false);
    BulletSystem* bullets = BulletSystem::Get();
    bullets->m_descriptionPath = world.Write("media/bullet.xml", "<bullets></bullets>");
    bullets->Init();
    Ogre::SceneManager* manager = stellar->GetSceneManager();
    Ogre::Camera* camera = LitFrontCamera(manager, 1.0f, Ogre::Vector3(0.0f, 0.0f, 30.0f), Ogre::Vector3::ZERO);

    // How many pixels show the flash's yellow at a brightness.
    const auto yellow = [&](float brightness) {
        const float band = 0.1f;
        return world.Window()->Shoot(camera).Count(
            Ogre::ColourValue(brightness - band, brightness - band, 0.0f, 0.0f),
            Ogre::ColourValue(brightness + band, brightness + band, 0.05f, 1.0f));
    };
    const int least = 200;
    world.SetGameTime(5.0f);
    EXPECT_EQ(yellow(1.0f), 0) << "nothing before the shot";
    bullets->CreateMuzzleFlash("Test/Flash", Ogre::Vector3::ZERO, nullptr, Ogre::ColourValue(1.0f, 1.0f, 0.0f), 10.0f);
    EXPECT_GT(yellow(1.0f), least) << "full at the shot";
    // Frames of 0.05 s take 0.2 of each channel away.
    const float dt = 0.05f;
    for (const float brightness : {0.8f, 0.6f, 0.4f, 0.2f})
    {
        world.SetGameTime(world.GameTime() + dt);
        bullets->Update(dt);
        EXPECT_GT(yellow(brightness), least) << brightness;
        EXPECT_EQ(yellow(brightness + 0.2f), 0) << "darker than the frame before: " << brightness;
    }
    world.SetGameTime(world.GameTime() + dt);
    bullets->Update(dt);
    const Shot gone = world.Window()->Shoot(camera);
    EXPECT_EQ(gone.Count(Ogre::ColourValue(0.05f, 0.05f, 0.0f, 0.0f), Ogre::ColourValue(1.0f, 1.0f, 0.05f, 1.0f)), 0)
        << "gone after a quarter of a second";
}
