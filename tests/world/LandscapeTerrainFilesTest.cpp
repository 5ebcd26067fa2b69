// A landscape's terrain from its files on the real GL render system (under
// Xvfb): a page saved by Ogre's own terrain loads with its heights, and bad
// terrain files (a missing configuration, a missing layer texture, a blend
// map list of the wrong length, a missing blend map picture) cost at most the
// terrain, each with a log line naming what is wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <OgreCamera.h>
#include <OgreMaterial.h>
#include <OgreSceneNode.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <Terrain/OgreTerrain.h>
#include <Terrain/OgreTerrainGroup.h>

#include "render/CameraSystem.h"
#include "support/LandscapeTestFile.h"
#include "support/LandscapeTestTerrain.h"
#include "support/PersonTestWorld.h"
#include "world/HeightmapTerrainPageSource.h"
#include "world/Landscape.h"
#include "world/SceneCameraWorld.h"
#include "world/SceneWorld.h"

namespace
{
using landscapetest::kCell;
using landscapetest::kMaxHeight;
using landscapetest::kSize;
using landscapetest::kWorldSize;

// Hills in both directions over a floor, by column and file row.
unsigned LandscapeTerrainFilesSample(int column, int row)
{
    return 8000u + unsigned(column * 300) + unsigned((row * 7) % 23) * 900u;
}

// A landscape in a window with the game's terrain textures, programs and
// blend maps, and a folder of the test's own terrain files; the places go
// again with it.
class TerrainFilesWorld
{
public:
    TerrainFilesWorld()
    {
        // The blend maps are PNG pictures.
        Ogre::Root::getSingleton().loadPlugin("/usr/lib/x86_64-linux-gnu/OGRE/Codec_STBI");
        const std::string media = std::string(TALMIREK_STAGE_DIR) + "/media/";
        for (const std::string& place : {media + "textures", media + "landscape"})
            Place(place, Ogre::RGN_DEFAULT);
        Place(media + "terrain", "CG");
        // The terrain programs include the shadow receiver the game finds
        // among its materials.
        std::ifstream receiver(media + "materials/SplitShadows.glsl");
        std::ostringstream text;
        text << receiver.rdbuf();
        shaders.Write("SplitShadows.glsl", text.str());
        Place(shaders.Path(), Ogre::RGN_DEFAULT);
        landscape = world.GetScene().AsLandscape();
        landscape->SetActive(true);
        SceneCameraWorld::OnSceneActivated(landscape);
        CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic);
    }
    ~TerrainFilesWorld()
    {
        // The terrain goes as in the game, when the landscape is left.
        landscape->ReleaseSceneObjects();
        CameraSystem::Get()->DestroyCamera();
        SceneCameraWorld::OnSceneDeactivated();
        Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
        for (const auto& [place, group] : m_places)
            resources.removeResourceLocation(place, group);
    }

    // The test's files are found once they are all written.
    void Publish() { Place(files.Path(), Ogre::RGN_DEFAULT); }

    // The test's configuration and raw height map.
    void WriteRawTerrain() const
    {
        files.Write("test_terrain.cfg", "PageSize=65\nPageWorldX=128\nMaxHeight=100\nHeightmap.image=test.raw\n");
        const std::vector<unsigned char> raw = LandscapeTestTerrain::RawMap(kSize, LandscapeTerrainFilesSample);
        files.Write("test.raw", std::string(raw.begin(), raw.end()));
    }

    void Load(const std::string& keys) const
    {
        landscape->LoadXML(scenetest::Parse(LandscapeTestFile(keys, "Testland")));
    }

    TempDir local;
    ScopedEnv env{"XDG_DATA_HOME", local.Path()};
    TempDir files;
    TempDir shaders;
    PersonTestWorld world{Scene::KindLandscape, -50.0f, true};
    Landscape* landscape = nullptr;

private:
    void Place(const std::string& place, const std::string& group)
    {
        Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
        resources.addResourceLocation(place, "FileSystem", group);
        resources.initialiseResourceGroup(group);
        m_places.emplace_back(place, group);
    }

    std::vector<std::pair<std::string, std::string>> m_places;
};

float RawHeight(int column, int row)
{
    return kMaxHeight * float(LandscapeTerrainFilesSample(column, row)) / 65535.0f;
}
}

TEST(LandscapeTerrainFilesTest, APageSavedByOgresTerrainLoadsWithItsHeights)
{
    TerrainFilesWorld w;
    // The terrain Ogre saves: made from the raw map as the game makes it,
    // under the options the landscape keeps.
    w.landscape->SetUpTerrainGlobalOptions();
    {
        std::vector<float> heights = HeightmapTerrainPageSource::ConvertRaw(
            LandscapeTestTerrain::RawMap(kSize, LandscapeTerrainFilesSample), kSize);
        Ogre::Terrain saved(w.world.GetSceneManager());
        Ogre::Terrain::ImportData import;
        import.terrainAlign = Ogre::Terrain::ALIGN_X_Z;
        import.terrainSize = kSize;
        import.worldSize = kWorldSize;
        import.inputScale = kMaxHeight;
        import.inputFloat = heights.data();
        import.deleteInputData = false;
        ASSERT_TRUE(saved.prepare(import));
        saved.save(w.files.Path() + "/saved_page.dat");
    }
    w.Publish();
    w.Load("<terrainPage>saved_page.dat</terrainPage><mapSize>65</mapSize><worldSize>128</worldSize>");
    w.landscape->CreateTerrain();
    ASSERT_NE(w.landscape->GetTerrainGroup(), nullptr);
    ASSERT_NE(w.landscape->GetTerrain(), nullptr);
    EXPECT_TRUE(w.landscape->GetTerrain()->isLoaded());
    EXPECT_NE(w.landscape->GetActor(), nullptr);
    for (const auto& [column, row] : {std::pair{3, 5}, {20, 40}, {50, 11}, {63, 62}})
    {
        float height = 0.0f;
        ASSERT_TRUE(w.landscape->InqTerrainHeight(column * kCell, row * kCell, height));
        EXPECT_NEAR(height, RawHeight(column, row), 0.01f) << column << ", " << row;
    }
    EXPECT_EQ(w.world.Asserts(), 0);
}

TEST(LandscapeTerrainFilesTest, BadTerrainFilesCostAtMostTheTerrainAndSayWhatIsWrong)
{
    struct Case
    {
        const char* what;
        std::string keys;
        bool terrain;
        const char* logged;
    };
    const std::string raw = "<terrain>test_terrain.cfg</terrain>";
    const Case cases[] = {
        {"a missing configuration", "<terrain>nowhere_terrain.cfg</terrain>", false,
         "Landscape Testland: no terrain: neither the page \"\" nor the configuration \"nowhere_terrain.cfg\" is "
         "there"},
        {"a missing layer texture",
         raw + "<terrain_diffuse_specular>nowhere_diffusespecular.dds</terrain_diffuse_specular>"
               "<terrain_normal_height>dirt_grayrocky_normalheight.dds</terrain_normal_height>"
               "<terrain_tex_world_size>30</terrain_tex_world_size>"
               "<terrain_diffuse_specular_scale_distance>1000</terrain_diffuse_specular_scale_distance>",
         true, "nowhere_diffusespecular.dds"},
        {"one blend map for three layers", raw + "<terrain_blend_map>blendmap0.png</terrain_blend_map>", true,
         "Landscape Testland: 1 blend maps for a terrain of 3 layers"},
        {"a missing blend map picture",
         raw + "<terrain_blend_map>blendmap0.png</terrain_blend_map><terrain_blend_map>nowhere.png</terrain_blend_map>",
         true, "nowhere.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TerrainFilesWorld w;
        w.WriteRawTerrain();
        w.Publish();
        w.Load(c.keys);
        w.landscape->CreateTerrain();
        EXPECT_NE(w.world.LogText().find(c.logged), std::string::npos) << w.world.LogText();
        if (!c.terrain)
        {
            EXPECT_EQ(w.landscape->GetTerrainGroup(), nullptr);
            float height = 0.0f;
            EXPECT_FALSE(w.landscape->InqTerrainHeight(64.0f, 64.0f, height));
            continue;
        }
        // The ground stands and its material is made and drawn from what is there.
        ASSERT_NE(w.landscape->GetTerrain(), nullptr);
        float height = 0.0f;
        ASSERT_TRUE(w.landscape->InqTerrainHeight(20 * kCell, 40 * kCell, height));
        EXPECT_NEAR(height, RawHeight(20, 40), 0.01f);
        const Ogre::MaterialPtr material = w.landscape->GetTerrain()->getMaterial();
        ASSERT_TRUE(material);
        material->load();
        EXPECT_TRUE(material->isLoaded());
        // And it is drawn.
        Ogre::Camera* eye = CameraSystem::Get()->GetCamera();
        ASSERT_NE(eye, nullptr);
        eye->getParentSceneNode()->setPosition(64.0f, 150.0f, 200.0f);
        eye->getParentSceneNode()->lookAt(Ogre::Vector3(64.0f, 40.0f, 64.0f), Ogre::Node::TS_WORLD);
        const Shot shot = w.world.Window()->Shoot(eye);
        EXPECT_GT(shot.width, 0);
    }
}
