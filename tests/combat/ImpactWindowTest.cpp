// A shot's impact drawn in a window (under Xvfb) and read back by pixels: a
// spark of the scene's impact particles shows just short of the point the
// shot struck, on the side it came from, from the scene's very first hit on,
// and is gone when its half second of life is over.
#include <gtest/gtest.h>

#include <cstdlib>

#include <OgreCamera.h>
#include <OgreMaterialManager.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>

#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "combat/WeaponStats.h"
#include "support/LitFrontCamera.h"
#include "support/RenderTestFiles.h"
#include "support/ShipWorld.h"

TEST(ImpactWindow, AnImpactShowsBeforeTheStruckPointAndGoesWithItsLife)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    shiptest::ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora", true);
    // The star system's impact sparks: white squares.
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create("Test/Spark", Ogre::RGN_DEFAULT);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(false);
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    Ogre::ParticleSystem* sparks =
        Ogre::ParticleSystemManager::getSingleton().createTemplate("Test/Impact", Ogre::RGN_DEFAULT);
    sparks->setMaterialName("Test/Spark");
    sparks->setDefaultDimensions(4.0f, 4.0f);
    stellar->Scene::LoadXML(ParseElement("<stellar><name>Velmora</name>"
                                         "<bullet_impact_particles>Test/Impact</bullet_impact_particles></stellar>"));
    BulletSystem* bullets = BulletSystem::Get();
    bullets->m_descriptionPath = world.Write("media/bullet.xml", "<bullets></bullets>");
    bullets->Init();
    Ogre::SceneManager* manager = stellar->GetSceneManager();
    Ogre::Camera* camera = LitFrontCamera(manager, 1.0f, Ogre::Vector3(0.0f, 0.0f, 40.0f), Ogre::Vector3::ZERO);

    const Ogre::ColourValue low(0.8f, 0.8f, 0.8f, 0.0f), high(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(world.Window()->Shoot(camera).Count(low, high), 0) << "nothing before the hit";
    // A shot flying right strikes 5 right of the middle; in space the spark
    // shows 5 short of it, in the middle of the picture.
    WeaponStats weapon;
    Bullet shot;
    shot.m_weapon = &weapon;
    shot.m_velocity = Ogre::Vector3(200.0f, 0.0f, 0.0f);
    // The scene's first hit makes its impact system and shows its spark.
    bullets->CreateImpact(&shot, Ogre::Vector3(5.0f, 0.0f, 0.0f));
    ASSERT_TRUE(manager->hasParticleSystem("BulletImpact"));
    const Shot hit = world.Window()->Shoot(camera);
    const int w = hit.width, h = hit.height;
    const int middle = hit.Count(low, high, w / 2 - 20, h / 2 - 20, w / 2 + 20, h / 2 + 20);
    EXPECT_GT(middle, 100) << "the spark in the middle";
    EXPECT_EQ(hit.Count(low, high), middle) << "and nowhere else";

    // Half a second later the spark has lived its life.
    manager->getParticleSystem("BulletImpact")->fastForward(0.5f, 0.05f);
    EXPECT_EQ(world.Window()->Shoot(camera).Count(low, high), 0) << "gone with its life";
}
