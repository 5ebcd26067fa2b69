// The floaty light sets of a landscape: read from its file, built with the
// landscape's environment, moved by its frame and let go with its scene
// objects.
#include <gtest/gtest.h>

#include <OgreResourceGroupManager.h>
#include <OgreRibbonTrail.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "render/CameraSystem.h"
#include "support/LandscapeTestFile.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/TestSupport.h"
#include "world/FloatyLightSet.h"
#include "world/Landscape.h"
#include "world/SceneCameraWorld.h"

namespace
{
constexpr const char* kGroup = "LandscapeFloatyTest";

// Two sets: one orb going round a square, and two orbs on short paths.
const std::string kSets = "<floaty_light_set><position>100 10 100</position>"
                          "<floaty_light><point>0 0 0</point><point>10 0 0</point><point>10 0 10</point>"
                          "<point>0 0 10</point><sec_per_point>1</sec_per_point></floaty_light></floaty_light_set>"
                          "<floaty_light_set><position>50 10 50</position>"
                          "<floaty_light><point>0 0 0</point><point>0 5 0</point><sec_per_point>2</sec_per_point>"
                          "</floaty_light><floaty_light><point>1 0 0</point><point>1 0 4</point>"
                          "<sec_per_point>2</sec_per_point></floaty_light></floaty_light_set>";

class LandscapeFloatyLights : public ::testing::Test
{
protected:
    LandscapeFloatyLights()
    {
        landscape = world.GetScene().AsLandscape();
        for (const char* file : {"floaty_light.particle", "floaty_light.material"})
            m_scripts.Write(file, ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/" + file));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(m_scripts.Path(), "FileSystem", kGroup);
        groups.initialiseResourceGroup(kGroup);
        landscape->SetActive(true);
        SceneCameraWorld::OnSceneActivated(landscape);
        CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic);
    }
    ~LandscapeFloatyLights() override
    {
        CameraSystem::Get()->DestroyCamera();
        SceneCameraWorld::OnSceneDeactivated();
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(kGroup);
    }

    void Load(const std::string& keys) const { landscape->LoadXML(ParseElement(LandscapeTestFile(keys))); }

    Ogre::Vector3 OrbPosition(size_t set, size_t orb) const
    {
        const FloatyLightSet& lights = *landscape->GetFloatyLightSets().at(set);
        return world.GetSceneManager()->getSceneNode(lights.GetOrbName(orb))->getPosition();
    }

    PersonTestWorld world{Scene::KindLandscape, -50.0f};
    Landscape* landscape = nullptr;

private:
    TempDir m_scripts;
};
}

TEST_F(LandscapeFloatyLights, TheFileGivesTheSetsAndAnotherFileWithSetsReplacesThem)
{
    Load(kSets);
    ASSERT_EQ(landscape->GetFloatyLightSets().size(), 2u);
    EXPECT_EQ(landscape->GetFloatyLightSets()[0]->GetFloatyLights().size(), 1u);
    EXPECT_EQ(landscape->GetFloatyLightSets()[1]->GetFloatyLights().size(), 2u);

    // A file without sets keeps them; one with sets replaces them, and
    // says so, since the landscape held some already.
    const int before = world.Asserts();
    Load("");
    EXPECT_EQ(landscape->GetFloatyLightSets().size(), 2u);
    EXPECT_EQ(world.Asserts(), before);
    Load("<floaty_light_set><position>1 2 3</position><floaty_light><point>0 0 0</point>"
         "<sec_per_point>1</sec_per_point></floaty_light></floaty_light_set>");
    ASSERT_EQ(landscape->GetFloatyLightSets().size(), 1u);
    EXPECT_EQ(world.Asserts(), before + 1);
}

TEST_F(LandscapeFloatyLights, TheEnvironmentBuildsEverySetTheFrameMovesThemAndTheyGoWithTheSceneObjects)
{
    Load(kSets);
    landscape->CreateEnvironment();
    Ogre::SceneManager* manager = world.GetSceneManager();
    for (const auto& set : landscape->GetFloatyLightSets())
    {
        ASSERT_NE(set->GetRibbonTrail(), nullptr);
        EXPECT_TRUE(manager->hasMovableObject(set->GetTrailName(), "RibbonTrail"));
    }
    EXPECT_TRUE(OrbPosition(0, 0).positionEquals(Ogre::Vector3(100, 10, 100), 1e-3f)) << OrbPosition(0, 0);

    // One second a leg: after two frames of a second the first orb is on
    // its third point, the second set's orbs (two seconds a leg) on their
    // second points.
    landscape->Update(1.0f);
    landscape->Update(1.0f);
    manager->_applySceneAnimations();
    EXPECT_TRUE(OrbPosition(0, 0).positionEquals(Ogre::Vector3(110, 10, 110), 1e-3f)) << OrbPosition(0, 0);
    EXPECT_TRUE(OrbPosition(1, 0).positionEquals(Ogre::Vector3(50, 15, 50), 1e-3f)) << OrbPosition(1, 0);
    EXPECT_TRUE(OrbPosition(1, 1).positionEquals(Ogre::Vector3(51, 10, 54), 1e-3f)) << OrbPosition(1, 1);

    landscape->ReleaseSceneObjects();
    for (const auto& set : landscape->GetFloatyLightSets())
    {
        EXPECT_EQ(set->GetRibbonTrail(), nullptr);
        EXPECT_TRUE(set->GetAnimationStates().empty());
    }
}
