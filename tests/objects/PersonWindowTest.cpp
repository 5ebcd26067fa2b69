// The game's person with the game's actions, drawn by the real GL render
// system in a window (under Xvfb): walking while shooting moves its legs and
// raises its arm, and its death ends on a held frame.
#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreControllerManager.h>
#include <OgreLight.h>
#include <OgreParticleSystemManager.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

#include "combat/BulletSystem.h"
#include "items/ItemFactory.h"
#include "missions/SkillDirectory.h"
#include "support/ObjectWorld.h"
#include "items/EquipmentData.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionSystem.h"
#include "objects/AnimationSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "support/RenderTestFiles.h"
#include "world/Stellar.h"

namespace
{
constexpr int kWidth = 240;
constexpr int kHeight = 240;

using Picture = std::vector<uint8_t>;

Picture PersonWindowShoot(Ogre::Root& root, Ogre::RenderWindow* window)
{
    root.renderOneFrame();
    Picture rgb(size_t(kWidth) * kHeight * 3);
    Ogre::PixelBox box(kWidth, kHeight, 1, Ogre::PF_BYTE_RGB, rgb.data());
    window->copyContentsToMemory(box, box);
    return rgb;
}

bool Lit(const Picture& p, int x, int y)
{
    const size_t i = (size_t(y) * kWidth + x) * 3;
    return p[i] + p[i + 1] + p[i + 2] > 60;
}

// Pixels lit in one picture and dark in the other, between two rows.
int Changed(const Picture& a, const Picture& b, int fromRow, int toRow)
{
    int count = 0;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < kWidth; ++x)
            count += Lit(a, x, y) != Lit(b, x, y);
    return count;
}

// The highest row with a lit pixel (the top of the figure); kHeight for none.
int TopRow(const Picture& p)
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Lit(p, x, y))
                return y;
    return kHeight;
}

void Frames(Person* person, float seconds)
{
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i)
    {
        TimeSystem::Get()->AddGameTime(0.02f);
        person->Update(0.02f);
    }
}
}

TEST(PersonWindow, WalkingWhileShootingAndTheHeldFrameOfDeath)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    ObjectWorld world;
    TempDir scripts;
    Ogre::Root root("", "", "");
    root.loadPlugin("/usr/lib/x86_64-linux-gnu/OGRE/RenderSystem_GL");
    root.loadPlugin("/usr/lib/x86_64-linux-gnu/OGRE/Plugin_ParticleFX");
    root.setRenderSystem(root.getAvailableRenderers().front());
    root.initialise(false);
    Ogre::NameValuePairList params;
    params["hidden"] = "true";
    Ogre::RenderWindow* window = root.createRenderWindow("Persons", kWidth, kHeight, false, &params);
    // The engine's own clock stands still: only the game's frames move the
    // figure, and the hooks' particles do not flicker between pictures.
    Ogre::ControllerManager::getSingleton().setTimeFactor(0.0f);
    AddGeneratedModels(
        scripts, {"generated_models.material", "bullet.material", "object_effects.particle", "person_effects.particle"},
        Ogre::RGN_DEFAULT);

    const std::string spreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "action.xml", "action_maps"));
    ItemFactory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "item.xml", "items"));
    // Every shot asks whether its shooter has learned to aim better.
    SkillDirectory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "skill.xml", "skills"));
    PersonFactory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "person.xml", "people"));
    // The weapon's hooks fire real shots.
    BulletSystem::Get()->LoadXML(XML::OpenDocument(spreadsheets + "bullet.xml", "bullets"));

    Stellar scene;
    scene.SetName("Stage");
    // His steps sound on a metal floor.
    scene.SetSurface(SurfaceMaterial_Metal);
    SceneSystem::Get()->ActivateScene(&scene);
    // A bare scene reports the dressing it lacks; only the person's reports
    // count.
    const int assertsBefore = world.Asserts();
    Ogre::SceneManager* manager = scene.GetSceneManager();
    ASSERT_TRUE(manager);
    manager->setAmbientLight(Ogre::ColourValue(0.4f, 0.4f, 0.4f));
    Ogre::Light* sun = manager->createLight("Sun");
    sun->setType(Ogre::Light::LT_DIRECTIONAL);
    manager->getRootSceneNode()->createChildSceneNode()->attachObject(sun);
    sun->getParentSceneNode()->setDirection(Ogre::Vector3(-1, -1, -0.5f));
    // From the person's left side, so that swinging limbs change the outline.
    Ogre::Camera* camera = manager->createCamera("Side");
    Ogre::SceneNode* eye = manager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(5, 1.1f, 0));
    eye->attachObject(camera);
    eye->lookAt(Ogre::Vector3(0, 1.1f, 0), Ogre::Node::TS_WORLD);
    camera->setNearClipDistance(0.1f);
    camera->setAspectRatio(1.0f);
    window->addViewport(camera)->setBackgroundColour(Ogre::ColourValue::Black);

    Person* person = PersonFactory::Get()->Instantiate("colonist");
    ASSERT_NE(nullptr, person);
    person->GetEquipmentData()->LoadXML(ParseElement(
        "<equipment_data><item>pulse rifle</item><slot>weapon 1</slot><num_stacked>1</num_stacked><ammo>50</ammo>"
        "</equipment_data>"));
    SceneSystem::Get()->EnterScene(person, &scene, Ogre::Vector3::ZERO);
    ASSERT_NE(nullptr, person->GetEntity());

    Frames(person, 0.5f);
    const Picture standing = PersonWindowShoot(root, window);
    const int height = kHeight - TopRow(standing);
    ASSERT_GT(height, 60) << "the person is drawn";

    ActionData& actions = *person->GetActionData();
    std::vector<Picture> walking;
    for (int i = 0; i < 3; ++i)
    {
        actions.RequestAction(ActionType_Walk);
        actions.RequestAction(ActionType_FastRepeatingWeapon);
        Frames(person, i == 0 ? 0.6f : 0.25f);
        walking.push_back(PersonWindowShoot(root, window));
    }
    EXPECT_TRUE(actions.IsActionCurrent(ActionType_Walk) && actions.IsActionCurrent(ActionType_FastRepeatingWeapon));
    const int waist = TopRow(standing) + height / 2;
    // The shoulders, where a raised arm is drawn, lie an eighth of the
    // height below the top of the head.
    const int shoulders = TopRow(standing) + height / 8;
    EXPECT_GT(Changed(walking[0], walking[1], waist, kHeight), 40) << "the legs swing";
    EXPECT_GT(Changed(walking[1], walking[2], waist, kHeight), 40) << "and swing back";
    EXPECT_GT(Changed(standing, walking[1], shoulders, waist), 40) << "the arm is raised to shoot";
    EXPECT_LT(Changed(walking[1], walking[2], shoulders, waist), Changed(standing, walking[1], shoulders, waist))
        << "and stays raised";
    // The shooting arm does not swing with the walk: the upper body plays the
    // weapon's animation only.

    actions.CancelRequest(ActionType_Walk);
    actions.CancelRequest(ActionType_FastRepeatingWeapon);
    // The shots still in flight would be drawn above the fallen body.
    BulletSystem::Get()->DestroyAllBullets();
    actions.RequestAction(ActionType_Die);
    Frames(person, 1.5f);
    const Picture dead = PersonWindowShoot(root, window);
    Frames(person, 0.5f);
    const Picture stillDead = PersonWindowShoot(root, window);
    EXPECT_TRUE(actions.IsActionCurrent(ActionType_Die)) << "held on its last frame";
    EXPECT_GT(TopRow(dead), TopRow(standing) + height / 4) << "the body has fallen";
    EXPECT_LT(Changed(dead, stillDead, 0, kHeight), 5) << "and lies still";
    EXPECT_EQ(assertsBefore, world.Asserts());

    window->removeAllViewports();
    SceneSystem::Get()->DeactivateCurrentScene();
    scene.Clear();
    Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
}
