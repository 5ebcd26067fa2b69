// The rocks of the asteroid fields on the real renderer (under Xvfb): their
// material runs its GLSL programs, and a rock comes out of the dark after the
// time of placing that the game hands to every sub-entity as custom shader
// parameter 72.
#include <gtest/gtest.h>

#include <OgreControllerManager.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

#include "objects/Asteroid.h"
#include "support/GameWindow.h"

namespace
{
// The brightest pixel of the middle of the window, where the rock is.
float BrightestInTheMiddle(const GameWindow& window)
{
    float brightest = 0.0f;
    for (int y = window.Height() * 3 / 8; y < window.Height() * 5 / 8; y += 2)
        for (int x = window.Width() * 3 / 8; x < window.Width() * 5 / 8; x += 2)
        {
            const Ogre::ColourValue p = window.Pixel(x, y);
            brightest = std::max(brightest, (p.r + p.g + p.b) / 3.0f);
        }
    return brightest;
}
}

TEST(AsteroidLook, ARockComesOutOfTheDarkAfterTheTimeItWasPlaced)
{
    GameWindow window;
    Ogre::SceneManager* scene = window.Scene();
    scene->setAmbientLight(Ogre::ColourValue(0.3f, 0.3f, 0.3f));
    Ogre::Light* sun = scene->createLight("AsteroidLookSun");
    sun->setType(Ogre::Light::LT_DIRECTIONAL);
    sun->setDirection(Ogre::Vector3(0.3f, -0.2f, -1.0f).normalisedCopy());
    sun->setDiffuseColour(Ogre::ColourValue::White);
    scene->getRootSceneNode()->createChildSceneNode()->attachObject(sun);
    Ogre::Entity* rock = scene->createEntity("AsteroidLookRock", "Asteroid2.mesh");
    scene->getRootSceneNode()
        ->createChildSceneNode(Ogre::Vector3(0, 0, -4.0f * rock->getBoundingRadius()))
        ->attachObject(rock);

    // The renderer picks the technique with the programs, not the plain one.
    const Ogre::MaterialPtr& material = rock->getSubEntity(0)->getMaterial();
    ASSERT_EQ(material->getName(), "Generated/Asteroid");
    material->load();
    const Ogre::Technique* best = material->getBestTechnique();
    ASSERT_NE(best, nullptr);
    ASSERT_TRUE(best->getPass(0)->hasVertexProgram());
    EXPECT_EQ(best->getPass(0)->getVertexProgramName(), "Generated/AsteroidVP");

    // A first frame loads the programs and the mesh, which takes a while.
    window.Render();

    struct Case
    {
        const char* what;
        float placedAgo;
        bool lit;
    };
    const Case cases[] = {
        {"placed this moment", 0.0f, false},
        {"placed ten seconds ago", 10.0f, true},
        {"placed this moment again", 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float now = Ogre::ControllerManager::getSingleton().getElapsedTime();
        const Ogre::Vector4 placed(now - c.placedAgo, 0.0f, 0.0f, 0.0f);
        for (unsigned i = 0; i < rock->getNumSubEntities(); ++i)
            rock->getSubEntity(i)->setCustomParameter(Asteroid::kShaderTimeParameter, placed);
        window.Render();
        const float brightest = BrightestInTheMiddle(window);
        if (c.lit)
            EXPECT_GT(brightest, 0.3f);
        else
            EXPECT_LT(brightest, 0.05f);
    }
}
