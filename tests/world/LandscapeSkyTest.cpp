// The sky dome, the sky sphere, the mist and the fog of a landscape on Ogre:
// nodes and entities with their sizes, turns and render queues, the dome's
// face materials, and the sky and mist following the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include "render/CameraSystem.h"
#include "story/StoryCamSystem.h"
#include "support/LandscapeTestFile.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "objects/Planet.h"
#include "world/Landscape.h"
#include "core/XML.h"
#include "world/SceneCameraWorld.h"

namespace
{
constexpr const char* kLandscapeSkyGroup = "LandscapeSkyTest";

class LandscapeSky : public ::testing::Test
{
protected:
    LandscapeSky()
    {
        landscape = world.GetScene().AsLandscape();
        manager = world.GetSceneManager();
        // The faces name their pictures, which are never loaded here.
        if (!Ogre::TextureManager::getSingletonPtr())
            textures = std::make_unique<Ogre::DefaultTextureManager>();
        // The game's own sky and mist materials.
        Ogre::ResourceGroupManager::getSingleton().createResourceGroup(kLandscapeSkyGroup);
        for (const char* file : {"/media/sky/landscape_dome.material", "/media/materials/LandscapeMist.material"})
        {
            Ogre::DataStreamPtr script = Ogre::Root::openFileStream(std::string(TALMIREK_SOURCE_DIR) + file);
            Ogre::MaterialManager::getSingleton().parseScript(script, kLandscapeSkyGroup);
        }
        // Active as the scene system leaves it, so that the camera can be made.
        landscape->SetActive(true);
        SceneCameraWorld::OnSceneActivated(landscape);
    }

    ~LandscapeSky() override
    {
        CameraSystem::Get()->DestroyCamera();
        SceneCameraWorld::OnSceneDeactivated();
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(kLandscapeSkyGroup);
    }

    // Reads the landscape's file: its required keys and the given ones.
    void Load(const std::string& keys) const { landscape->LoadXML(ParseElement(LandscapeTestFile(keys))); }

    // Puts the game camera at a place.
    static void CameraAt(const Ogre::Vector3& position)
    {
        CameraSystem* cameras = CameraSystem::Get();
        if (!cameras->GetCamera())
            cameras->CreateCamera(CameraSystem::CameraType_Basic);
        cameras->GetCameraNode()->setPosition(position);
    }

    PersonTestWorld world{Scene::KindLandscape, -50.0f};
    std::unique_ptr<Ogre::TextureManager> textures;
    Landscape* landscape = nullptr;
    Ogre::SceneManager* manager = nullptr;
};

Ogre::Quaternion Yaw(float degrees)
{
    return Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y);
}
}

TEST_F(LandscapeSky, TheDomeFacesCloneTheBaseWithTheirOwnPicturesAndAreReusedOnTheNextVisit)
{
    Load("<sky_dome_mesh>SkyDome6.mesh</sky_dome_mesh><sky_dome_texture>stars.dds</sky_dome_texture>"
         "<sky_dome_distance>900</sky_dome_distance><sky_dome_rotation>90</sky_dome_rotation>"
         "<fog>0.5 0.6 0.7</fog><fog_dist_start>100</fog_dist_start><fog_dist_end>800</fog_dist_end>");
    const int before = world.Asserts();
    landscape->Scene::CreateEnvironment();
    landscape->CreateSkyDome();
    EXPECT_EQ(world.Asserts(), before);

    // The scene's fog is linear between its two distances.
    EXPECT_EQ(manager->getFogMode(), Ogre::FOG_LINEAR);
    EXPECT_EQ(manager->getFogColour(), Ogre::ColourValue(0.5f, 0.6f, 0.7f));
    EXPECT_FLOAT_EQ(manager->getFogStart(), 100.0f);
    EXPECT_FLOAT_EQ(manager->getFogEnd(), 800.0f);

    ASSERT_TRUE(manager->hasSceneNode("skydome"));
    Ogre::SceneNode* node = manager->getSceneNode("skydome");
    EXPECT_EQ(landscape->GetSkyNode(), node);
    EXPECT_TRUE(node->getScale().positionEquals(Ogre::Vector3(900), 1e-3f));
    EXPECT_TRUE(node->getOrientation().equals(Yaw(90), Ogre::Degree(0.01f)));
    ASSERT_TRUE(manager->hasEntity("skydome"));
    Ogre::Entity* dome = manager->getEntity("skydome");
    EXPECT_EQ(dome->getParentSceneNode(), node);
    EXPECT_EQ(dome->getRenderQueueGroup(), 5);
    EXPECT_FALSE(dome->getCastShadows());

    struct Face
    {
        const char* material;
        const char* texture;
    };
    const Face faces[] = {{"skybox Alpha_up", "stars_up.dds"}, {"skybox Alpha_dn", "stars_dn.dds"},
                          {"skybox Alpha_fr", "stars_fr.dds"}, {"skybox Alpha_lf", "stars_lf.dds"},
                          {"skybox Alpha_rt", "stars_rt.dds"}, {"skybox Alpha_bk", "stars_bk.dds"}};
    ASSERT_EQ(dome->getNumSubEntities(), std::size(faces));
    std::vector<Ogre::Material*> first;
    for (size_t i = 0; i < std::size(faces); ++i)
    {
        const Ogre::MaterialPtr& material = dome->getSubEntity(i)->getMaterial();
        EXPECT_EQ(material->getName(), faces[i].material);
        Ogre::TextureUnitState* unit = material->getTechnique(0)->getPass(0)->getTextureUnitState(0);
        EXPECT_EQ(unit->getTextureName(), faces[i].texture);
        EXPECT_EQ(unit->getTextureType(), Ogre::TEX_TYPE_2D);
        first.push_back(material.get());
    }
    // The base keeps no picture of its own.
    EXPECT_EQ(Ogre::MaterialManager::getSingleton()
                  .getByName("SkyDome", kLandscapeSkyGroup)
                  ->getTechnique(0)
                  ->getPass(0)
                  ->getTextureUnitState(0)
                  ->getTextureName(),
              "");

    // The next visit (a new scene manager) finds the faces made on the first one.
    manager->destroyEntity("skydome");
    manager->destroySceneNode("skydome");
    landscape->CreateSkyDome();
    ASSERT_TRUE(manager->hasEntity("skydome"));
    dome = manager->getEntity("skydome");
    for (size_t i = 0; i < std::size(faces); ++i)
        EXPECT_EQ(dome->getSubEntity(i)->getMaterial().get(), first[i]) << faces[i].material;
    EXPECT_EQ(world.Asserts(), before);
}

TEST_F(LandscapeSky, TheSphereAndTheMistFollowTheCameraEachFrame)
{
    Load("<sky_sphere_mesh>SkySphere.mesh</sky_sphere_mesh><sky_sphere_material>Landscape/SkySphere"
         "</sky_sphere_material><sky_dome_distance>700</sky_dome_distance><sky_dome_rotation>30</sky_dome_rotation>"
         "<mist_cylinder_material>Landscape/Mist</mist_cylinder_material>"
         "<mist_cylinder_scale>800 60 800</mist_cylinder_scale><mist_cylinder_height>25</mist_cylinder_height>");
    const int before = world.Asserts();
    landscape->CreateSkyDome();
    landscape->CreateSkySphere();
    landscape->CreateMist();
    EXPECT_EQ(world.Asserts(), before);
    EXPECT_FALSE(manager->hasSceneNode("skydome"));

    ASSERT_TRUE(manager->hasSceneNode("SkyDome"));
    Ogre::SceneNode* sky = manager->getSceneNode("SkyDome");
    EXPECT_EQ(landscape->GetSkyNode(), sky);
    EXPECT_TRUE(sky->getScale().positionEquals(Ogre::Vector3(700), 1e-3f));
    EXPECT_TRUE(sky->getOrientation().equals(Yaw(30), Ogre::Degree(0.01f)));
    ASSERT_TRUE(manager->hasEntity("SkySphere"));
    Ogre::Entity* sphere = manager->getEntity("SkySphere");
    EXPECT_EQ(sphere->getParentSceneNode(), sky);
    EXPECT_EQ(sphere->getMesh()->getName(), "SkySphere.mesh");
    EXPECT_EQ(sphere->getSubEntity(0)->getMaterialName(), "Landscape/SkySphere");
    EXPECT_EQ(sphere->getRenderQueueGroup(), 5);
    EXPECT_FALSE(sphere->getCastShadows());

    ASSERT_TRUE(manager->hasSceneNode("MistCylinder"));
    Ogre::SceneNode* mistNode = manager->getSceneNode("MistCylinder");
    EXPECT_EQ(landscape->GetMistNode(), mistNode);
    EXPECT_TRUE(mistNode->getScale().positionEquals(Ogre::Vector3(800, 60, 800), 1e-3f));
    ASSERT_TRUE(manager->hasEntity("MistCylinder"));
    Ogre::Entity* mist = manager->getEntity("MistCylinder");
    EXPECT_EQ(mist->getMesh()->getName(), "MistCylinder.mesh");
    EXPECT_EQ(mist->getSubEntity(0)->getMaterialName(), "Landscape/Mist");
    EXPECT_EQ(mist->getRenderQueueGroup(), 7);

    // A frame brings the sky to the eye and the mist under it at its height.
    const Ogre::Vector3 eyes[] = {{100, 40, 200}, {1500, 300, -20}};
    for (const Ogre::Vector3& eye : eyes)
    {
        CameraAt(eye);
        landscape->Update(1.0f / 60.0f);
        EXPECT_TRUE(sky->_getDerivedPosition().positionEquals(eye, 1e-3f)) << eye;
        EXPECT_TRUE(mistNode->_getDerivedPosition().positionEquals(Ogre::Vector3(eye.x, 25, eye.z), 1e-3f)) << eye;
    }

    // While a story camera sequence moves the camera, the place's update
    // waits, and the story camera brings the sky and the mist along.
    StoryCamSystem* story = StoryCamSystem::Get();
    story->SetCurrentSequence(StoryCamSequence_AlienArena);
    const Ogre::Vector3 seen(-300, 80, 640);
    CameraAt(seen);
    story->Tick(1.0f / 60.0f);
    EXPECT_TRUE(sky->_getDerivedPosition().positionEquals(seen, 1e-3f));
    EXPECT_TRUE(mistNode->_getDerivedPosition().positionEquals(Ogre::Vector3(seen.x, 25, seen.z), 1e-3f));
    story->ResetState();
    const int afterSequence = world.Asserts();

    // The console turns the sphere.
    landscape->SetSkyDomeRotation(45);
    EXPECT_TRUE(sky->getOrientation().equals(Yaw(45), Ogre::Degree(0.01f)));
    EXPECT_EQ(world.Asserts(), afterSequence);
}

TEST_F(LandscapeSky, TwoSkiesAssertAndBothAreBuiltWithTheSphereHoldingTheNode)
{
    Load("<sky_dome_mesh>SkyDome6.mesh</sky_dome_mesh><sky_sphere_mesh>SkySphere.mesh</sky_sphere_mesh>");
    const int before = world.Asserts();
    landscape->CreateSkyDome();
    EXPECT_EQ(world.Asserts(), before + 1);
    landscape->CreateSkySphere();
    EXPECT_EQ(world.Asserts(), before + 2);
    EXPECT_TRUE(manager->hasEntity("skydome"));
    EXPECT_TRUE(manager->hasEntity("SkySphere"));
    EXPECT_EQ(landscape->GetSkyNode(), manager->getSceneNode("SkyDome"));
}

TEST_F(LandscapeSky, WithoutSkyOrMistNothingIsMadeAndNothingMovesOrTurns)
{
    Load("");
    // The surface of a planet, as every surface is.
    auto planet = std::make_unique<Planet>();
    planet->LoadXML(ParseElement("<planet><MID>7100</MID><name>" + landscape->GetName() + "</name></planet>"));
    const int before = world.Asserts();
    landscape->CreateSkyDome();
    landscape->CreateSkySphere();
    landscape->CreateMist();
    CameraAt(Ogre::Vector3(10, 20, 30));
    landscape->Update(1.0f / 60.0f);
    EXPECT_EQ(world.Asserts(), before);
    EXPECT_EQ(landscape->GetSkyNode(), nullptr);
    EXPECT_EQ(landscape->GetMistNode(), nullptr);
    for (const char* name : {"skydome", "SkyDome", "MistCylinder"})
        EXPECT_FALSE(manager->hasSceneNode(name)) << name;
    // Turning a sky that is not there is refused.
    landscape->SetSkyDomeRotation(45);
    EXPECT_EQ(world.Asserts(), before + 1);
    // A surface whose planet is gone is reported each frame.
    planet.reset();
    landscape->Update(1.0f / 60.0f);
    EXPECT_EQ(world.Asserts(), before + 2);
}

TEST_F(LandscapeSky, ASkyBoxSetInPlayHidesTheDomeAndTurnsAboutItsAxis)
{
    // Sky boxes come from the group of skies.
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    const bool madeSky = !groups.resourceGroupExists("Sky");
    if (madeSky)
        groups.createResourceGroup("Sky");
    Ogre::MaterialManager::getSingleton().create("Test/LandscapeBox", "Sky");
    Load("<sky_dome_mesh>SkyDome6.mesh</sky_dome_mesh>");
    landscape->CreateSkyDome();
    Ogre::Entity* dome = landscape->GetSkyEntity();
    ASSERT_NE(dome, nullptr);
    ASSERT_TRUE(dome->isVisible());
    ASSERT_FALSE(manager->isSkyBoxEnabled());

    const Ogre::Vector3 axis = Ogre::Vector3::UNIT_X;
    landscape->SetSkybox("Test/LandscapeBox", axis, 30);
    EXPECT_FALSE(dome->isVisible());
    ASSERT_TRUE(manager->isSkyBoxEnabled());
    EXPECT_FLOAT_EQ(manager->getSkyBoxGenParameters().skyBoxDistance, 500.0f);
    // The box's faces are turned as they are made: a cube of half side 500
    // turned about x reaches 500 (cos + sin) along y and z.
    const auto halfSize = [&] {
        Ogre::SceneNode* node = manager->getSkyBoxNode();
        return node && node->numAttachedObjects() > 0 ? node->getAttachedObject(0)->getBoundingBox().getHalfSize()
                                                      : Ogre::Vector3::ZERO;
    };
    const auto turnedBy = [](float degrees) {
        const float radians = Ogre::Degree(degrees).valueRadians();
        const float reach = 500.0f * (std::cos(radians) + std::sin(radians));
        return Ogre::Vector3(500.0f, reach, reach);
    };
    EXPECT_TRUE(halfSize().positionEquals(turnedBy(30), 0.5f)) << halfSize();

    // Only the angle changes: the same box about the same axis.
    landscape->SetSkyboxRotation(75);
    ASSERT_TRUE(manager->isSkyBoxEnabled());
    EXPECT_TRUE(halfSize().positionEquals(turnedBy(75), 0.5f)) << halfSize();
    manager->setSkyBoxEnabled(false);
    if (madeSky)
        groups.destroyResourceGroup("Sky");
    else
        Ogre::MaterialManager::getSingleton().remove("Test/LandscapeBox", "Sky");
}

// The sample's own skies: Gema's high table lies under a dome of six star
// faces, Selvane's dry lake under a pale sphere with a haze of dust round
// the onlooker and no sun shadows.
TEST_F(LandscapeSky, TheSamplesGemaHasAStarDomeAndSelvaneASkySphereAndDustHazeWithoutShadows)
{
    const std::string folder = std::string(TALMIREK_SOURCE_DIR) + "/media/landscape/";
    landscape->LoadXML(XML::OpenDocument(folder + "gema.xml", "landscape"));
    const int before = world.Asserts();
    landscape->CreateSkyDome();
    ASSERT_TRUE(manager->hasEntity("skydome"));
    const Ogre::Entity* dome = manager->getEntity("skydome");
    ASSERT_EQ(dome->getNumSubEntities(), 6u);
    EXPECT_EQ(
        dome->getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(0)->getTextureUnitState(0)->getTextureName(),
        "sky_stars_up.dds");
    EXPECT_EQ(world.Asserts(), before);
}

TEST_F(LandscapeSky, TheSamplesSelvaneHasASkySphereDustHazeAndNoSunShadows)
{
    const std::string folder = std::string(TALMIREK_SOURCE_DIR) + "/media/landscape/";
    landscape->LoadXML(XML::OpenDocument(folder + "selvane.xml", "landscape"));
    const int before = world.Asserts();
    landscape->CreateSkySphere();
    landscape->CreateMist();
    landscape->CreateSunLight();
    EXPECT_TRUE(manager->hasEntity("SkySphere"));
    EXPECT_TRUE(manager->hasEntity("MistCylinder"));
    ASSERT_TRUE(manager->hasLight("Selvane (sun light)"));
    EXPECT_FALSE(manager->getLight("Selvane (sun light)")->getCastShadows());
    EXPECT_EQ(world.Asserts(), before);
}

// A sky box whose material the media lacks is reported, and the place keeps
// its sky and goes on.
TEST_F(LandscapeSky, ASkyBoxTheMediaLacksIsReportedAndThePlaceGoesOn)
{
    EXPECT_NO_THROW(landscape->SetSkybox("Missing/LandscapeBox", Ogre::Vector3::UNIT_Y, 0));
    EXPECT_FALSE(manager->isSkyBoxEnabled());
    EXPECT_NE(world.LogText().find("no sky box \"Missing/LandscapeBox\""), std::string::npos);
}
