// The holo room's look under Xvfb: the challenge's ambient light replaces the
// station's on what the room shows, and leaving gives the station's back.
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>

#include <string>

#include "core/FieldReader.h"
#include "story/HoloChallenge.h"
#include "story/TutorialSystem.h"
#include "story/TutorialWorld.h"
#include "support/GameWindow.h"
#include "support/ObjectWorld.h"
#include "world/SceneSystem.h"
#include "world/Station.h"

// One window per test: a second game window in one process does not draw.
TEST(HoloRoomLook, TheChallengesLightReplacesTheStationsAndTheStationsComesBack)
{
    // Declared before the station, so it is destroyed after it: locals go in reverse order, and
    // the station uses the window's scene manager until the end of the test.
    GameWindow window;
    Station station;
    FieldReader::Load(static_cast<Scene&>(station),
                      ParseElement("<station><name>Velmora Station</name>"
                                   "<ambient_light>0.3 0.3 0.3</ambient_light></station>"));
    station.SetSceneManager(window.Scene());
    SceneSystem::Get()->SetCurrentScene(&station);
    window.Scene()->setAmbientLight(station.GetAmbientLight());
    // A white ball lit by the ambient light alone, in the middle of the view.
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create("HoloLookBall", Ogre::RGN_DEFAULT);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    // With lighting on and no diffuse share, the ball's colour is the ambient light times white,
    // so a light of 0.3 0.3 0.3 should read as about 0.3 in each channel.
    pass->setLightingEnabled(true);
    pass->setAmbient(Ogre::ColourValue::White);
    pass->setDiffuse(Ogre::ColourValue::Black);
    Ogre::Entity* ball = window.Scene()->createEntity("HoloLookBall", "PlanetSphere.mesh");
    ball->setMaterial(material);
    Ogre::SceneNode* node = window.Scene()->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, -6));
    node->attachObject(ball);
    // Brings the mesh to a bounding radius of 2 whatever its own size: a radius of 50 would be
    // scaled by 0.04.
    node->setScale(Ogre::Vector3(2.0f / ball->getBoundingRadius()));
    const int x = window.Width() / 2;
    const int y = window.Height() / 2;

    window.Render(3);
    const Ogre::ColourValue before = window.Pixel(x, y);
    TutorialSystem::Get()->LoadHoloChallenges(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/tutorial.xml", "tutorials"));
    const HoloChallenge* race = TutorialSystem::Get()->GetHoloChallenge(HoloChallenge_Race);
    ASSERT_NE(nullptr, race);
    // The look is applied directly, with no challenge begun, so only the light can change between
    // the three pictures.
    TutorialWorld::Get()->ApplyHoloRoomLook(*race);
    window.Render(3);
    const Ogre::ColourValue holo = window.Pixel(x, y);
    TutorialWorld::Get()->RestoreSceneLook(race);
    window.Render(3);
    const Ogre::ColourValue after = window.Pixel(x, y);
    SCOPED_TRACE(::testing::Message() << "station " << before << ", holo room " << holo << ", back " << after);

    EXPECT_NEAR(before.r, before.b, 0.03f) << "the station's grey";
    EXPECT_GT(holo.b, holo.r + 0.25f) << "the race's blue light";
    // The ball is white, so its pixel can be compared with the challenge's ambient colour itself.
    EXPECT_NEAR(holo.b, race->GetAmbientColour().b, 0.05f);
    EXPECT_NEAR(after.r, before.r, 0.02f);
    EXPECT_NEAR(after.b, before.b, 0.02f);

    // SceneSystem outlives this test but the station is a local, so the pointer to it is cleared
    // before the station is destroyed.
    SceneSystem::Get()->SetCurrentScene(nullptr);
    station.SetSceneManager(nullptr);
    window.Scene()->destroyEntity(ball);
}
