// An explosion drawn in a window (under Xvfb) and read back by pixels: its
// animated part shows its frames one after another on time, then fades out
// and is gone when its time is up.
#include <gtest/gtest.h>

#include <cstdlib>

#include <OgreCamera.h>
#include <OgreImage.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include "combat/ExplosionSystem.h"
#include "support/LitFrontCamera.h"
#include "support/RenderTestFiles.h"
#include "support/ShipWorld.h"

namespace
{
const char* const kExplosionWindowExplosions = R"(<explosions>
  <explosion_desc><name>flare</name>
    <animated_data><material>Test/FlareFrames</material><sec_per_frame>0.1</sec_per_frame><size>8</size>
      <oriented>false</oriented></animated_data>
  </explosion_desc>
</explosions>)";

// The frames of the flare, each of one flat colour.
const Ogre::ColourValue kFrames[] = {Ogre::ColourValue::Red, Ogre::ColourValue::Green, Ogre::ColourValue::Blue,
                                     Ogre::ColourValue(1.0f, 1.0f, 0.0f), Ogre::ColourValue(1.0f, 0.0f, 1.0f)};

void MakeFrames()
{
    for (int i = 0; i < 5; ++i)
    {
        Ogre::Image image;
        image.create(Ogre::PF_BYTE_RGBA, 4, 4);
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                image.setColourAt(kFrames[i], x, y, 0);
        Ogre::TextureManager::getSingleton().loadImage("flare_" + std::to_string(i) + ".png", Ogre::RGN_DEFAULT, image);
    }
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create("Test/FlareFrames", Ogre::RGN_DEFAULT);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(false);
    pass->setDepthWriteEnabled(false);
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    pass->createTextureUnitState()->setAnimatedTextureName("flare.png", 5, 0.0f);
}

// How many pixels show the colour at that brightness (within a band).
int Pixels(const Shot& shot, const Ogre::ColourValue& colour, float brightness)
{
    const Ogre::ColourValue target = colour * brightness;
    const Ogre::ColourValue band(0.12f, 0.12f, 0.12f, 0.0f);
    Ogre::ColourValue low = target - band, high = target + band;
    low.a = 0.0f;
    high.a = 1.0f;
    return shot.Count(low, high);
}
}

TEST(ExplosionWindow, TheAnimatedPartStepsItsFramesFadesAndIsGoneOnTime)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    shiptest::ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora", true);
    MakeFrames();
    ExplosionSystem* explosions = ExplosionSystem::Get();
    explosions->m_descriptionPath = world.Write("media/explosion.xml", kExplosionWindowExplosions);
    explosions->Init();
    // Looking at the explosion from 30 ahead: the flare fills the middle.
    Ogre::SceneManager* manager = stellar->GetSceneManager();
    Ogre::Camera* camera = LitFrontCamera(manager, 1.0f, Ogre::Vector3(0.0f, 0.0f, 30.0f), Ogre::Vector3::ZERO);
    const auto at = [&](float t) {
        world.SetGameTime(t);
        explosions->Update();
        return world.Window()->Shoot(camera);
    };
    const int least = 200;

    world.SetGameTime(10.0f);
    EXPECT_EQ(Pixels(world.Window()->Shoot(camera), kFrames[0], 1.0f), 0) << "nothing before the explosion";
    explosions->CreateExplosion("flare", Ogre::Vector3::ZERO, 0, "", "", Ogre::Quaternion::IDENTITY);
    // One frame each tenth of a second, each in its own colour.
    for (int frame = 0; frame < 5; ++frame)
    {
        const Shot shot = at(10.0f + 0.1f * frame);
        EXPECT_GT(Pixels(shot, kFrames[frame], 1.0f), least) << "frame " << frame;
        for (int other = 0; other < 5; ++other)
        {
            if (other == frame)
                continue;
            EXPECT_EQ(Pixels(shot, kFrames[other], 1.0f), 0) << "frame " << other << " at frame " << frame;
        }
    }
    // Then the last frame fades over 0.4 s: full, three quarters, half, a
    // quarter, and at 0.9 s the part is gone.
    const Ogre::ColourValue last = kFrames[4];
    struct Step
    {
        float t;
        float brightness;
    };
    for (const Step& step : {Step{0.5f, 1.0f}, Step{0.6f, 0.75f}, Step{0.7f, 0.5f}, Step{0.8f, 0.25f}})
    {
        const Shot shot = at(10.0f + step.t);
        EXPECT_GT(Pixels(shot, last, step.brightness), least) << step.t;
        if (step.brightness < 1.0f)
        {
            EXPECT_EQ(Pixels(shot, last, 1.0f), 0) << "dimmer at " << step.t;
        }
    }
    const Ogre::ColourValue faintest(0.04f, 0.0f, 0.04f, 0.0f), brightest(1.0f, 0.03f, 1.0f, 1.0f);
    EXPECT_GT(world.Window()->Shoot(camera).Count(faintest, brightest), least) << "the faint flare counts";
    const Shot gone = at(10.9f);
    EXPECT_EQ(gone.Count(faintest, brightest), 0) << "gone at 0.9 s";
    EXPECT_FALSE(manager->hasBillboardSet("Anim Explosion 1"));
}
