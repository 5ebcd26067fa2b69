// The planet surfaces' ground material on the real GL render system (under
// Xvfb): the layer limit by shadow maps, the four techniques in their three
// schemes with the shadow maps first among the texture units, programs that
// compile, lit, layered ground on the screen in each scheme, and the current
// landscape's water, shadow and texture scale values in the programs.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include <OgreCamera.h>
#include <OgreHighLevelGpuProgram.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreLight.h>
#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreShadowCameraSetupPSSM.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>
#include <Terrain/OgreTerrain.h>

#include "core/LogSystem.h"
#include "support/GameWindow.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/TerrainMaterialGeneratorCustom.h"

namespace
{
constexpr int kTerrainMaterialGeneratorSize = 65;
constexpr float kTerrainMaterialGeneratorWorldSize = 200.0f;

// Sets up a window, the terrain options and the generator under test, and builds terrains on
// demand. The tests change the scene's shadow technique and call the profile directly, so they can
// see the material for each setting.
class TerrainMaterialTest : public ::testing::Test
{
protected:
    TerrainMaterialTest()
    {
        // The generator has to be the default before a terrain is made, because a terrain takes
        // its material generator from these options.
        options->setDefaultMaterialGenerator(generator);
        options->setLightMapDirection(Ogre::Vector3(1, -1, 0).normalisedCopy());
        profile = dynamic_cast<TerrainMaterialGeneratorCustom::SM2xProfile*>(generator->getActiveProfile());
    }

    ~TerrainMaterialTest() override
    {
        // The technique is a setting of the scene, so it is put back before the terrain is
        // dropped. The terrain goes here while the window's scene is still alive.
        window.Scene()->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
        terrain.reset();
    }

    // A terrain of gentle waves in front of and below the camera, of the
    // game's rock, grass and fungus layers.
    Ogre::Terrain* MakeTerrain(size_t layers)
    {
        static const char* const kLayers[][2] = {
            {"dirt_grayrocky_diffusespecular.dds", "dirt_grayrocky_normalheight.dds"},
            {"grass_green-01_diffusespecular.dds", "grass_green-01_normalheight.dds"},
            {"growth_weirdfungus-03_diffusespecular.dds", "growth_weirdfungus-03_normalheight.dds"},
        };
        // One height a vertex, row after row along z. The waves stay between 0.4 and 0.6, which
        // the input scale of 20 turns into 8 to 12 units. With the position's y of -40 the ground
        // lies between -32 and -28.
        heights.resize(size_t(kTerrainMaterialGeneratorSize) * kTerrainMaterialGeneratorSize);
        for (int z = 0; z < kTerrainMaterialGeneratorSize; ++z)
            for (int x = 0; x < kTerrainMaterialGeneratorSize; ++x)
                heights[size_t(z) * kTerrainMaterialGeneratorSize + x] =
                    0.5f + 0.1f * std::sin(x * 0.3f) * std::cos(z * 0.2f);
        Ogre::Terrain::ImportData import;
        import.terrainAlign = Ogre::Terrain::ALIGN_X_Z;
        import.terrainSize = kTerrainMaterialGeneratorSize;
        import.worldSize = kTerrainMaterialGeneratorWorldSize;
        import.inputScale = 20.0f;
        import.pos = Ogre::Vector3(0.0f, -40.0f, -80.0f);
        import.inputFloat = heights.data();
        import.deleteInputData = false;
        import.maxBatchSize = 65;
        import.minBatchSize = 33;
        // The three texture pairs repeat when more layers are asked for. In each pair the
        // diffuse-specular texture comes first and the normal-height one second, the order in
        // which the texture units are checked below.
        for (size_t i = 0; i < layers; ++i)
        {
            Ogre::Terrain::LayerInstance layer;
            layer.worldSize = 30.0f;
            layer.textureNames = {kLayers[i % 3][0], kLayers[i % 3][1]};
            import.layerList.push_back(layer);
        }
        // An earlier terrain is freed by this assignment, after the new one has been constructed.
        // Pointers returned by earlier calls are dead from then on; the caller does not own the
        // one it gets.
        terrain = std::make_unique<Ogre::Terrain>(window.Scene());
        // Preparing reads the height data and loading creates the GPU side from it, so the order
        // is fixed. The heights stay in the fixture's vector, and Ogre is told not to delete them.
        terrain->prepare(import);
        terrain->load();
        return terrain.get();
    }

    // Declared first, so that Ogre is running before the members below are built and outlives them
    // when they are destroyed in reverse order.
    GameWindow window;
    // The game keeps the options for the whole run once a landscape made them.
    std::unique_ptr<Ogre::TerrainGlobalOptions> ownOptions{
        Ogre::TerrainGlobalOptions::getSingletonPtr() ? nullptr : new Ogre::TerrainGlobalOptions()};
    // Read after the member above has made the options if there were none. Swapping the two
    // declarations would leave this null in a run where no landscape came first. When the options
    // already exist, the fixture does not own them and leaves them in place.
    Ogre::TerrainGlobalOptions* options = Ogre::TerrainGlobalOptions::getSingletonPtr();
    std::shared_ptr<TerrainMaterialGeneratorCustom> generator = std::make_shared<TerrainMaterialGeneratorCustom>();
    TerrainMaterialGeneratorCustom::SM2xProfile* profile = nullptr;
    // The height data that the terrain import points to. It is a member so that it lasts longer
    // than the call that fills it.
    std::vector<float> heights;
    std::unique_ptr<Ogre::Terrain> terrain;
};

// A value of a program's default parameters; 0 when never set.
float DefaultFloat(const std::string& program, const char* name, size_t component = 0)
{
    // The program must already have been generated, since the result is used without a check. An
    // unknown constant gives 0, so a 0 cannot tell an unset value from one set to zero. The
    // component counts floats on from the constant's start.
    Ogre::GpuProgramPtr found = Ogre::HighLevelGpuProgramManager::getSingleton().getByName(program);
    const Ogre::GpuProgramParametersSharedPtr params = found->getDefaultParameters();
    const Ogre::GpuConstantDefinition* definition = params->_findNamedConstantDefinition(name);
    return definition ? params->getFloatPointer(definition->physicalIndex)[component] : 0.0f;
}

std::string ProgramName(const Ogre::Pass* pass, bool vertex)
{
    return vertex ? pass->getVertexProgramName() : pass->getFragmentProgramName();
}
}

TEST_F(TerrainMaterialTest, ShadowMapsCostLayersAndComeFirstAmongTheTextureUnits)
{
    Ogre::Terrain* ground = MakeTerrain(3);
    Ogre::SceneManager* scene = window.Scene();
    auto splits = std::make_shared<Ogre::PSSMShadowCameraSetup>();
    // Three splits give four points, from the near plane at 1 to the far plane at 1000.
    splits->calculateSplitPoints(3, 1.0f, 1000.0f);
    struct Case
    {
        Ogre::ShadowTechnique technique;
        bool withSplits;
        unsigned maxLayers;
        unsigned shadowUnits;
    };
    // The first case has splits but no shadows, so the splits alone cost nothing: six layers and
    // no shadow unit. One shadow map leaves five layers, and three split maps leave four.
    const Case cases[] = {
        {Ogre::SHADOWTYPE_NONE, true, 6, 0},
        {Ogre::SHADOWTYPE_TEXTURE_MODULATIVE_INTEGRATED, false, 5, 1},
        {Ogre::SHADOWTYPE_TEXTURE_MODULATIVE_INTEGRATED, true, 4, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maxLayers);
        // The technique and the splits are both set before the profile is asked, because the layer
        // limit and the generated material depend on them.
        scene->setShadowTechnique(c.technique);
        profile->setShadowSplitSetup(c.withSplits ? splits.get() : nullptr);
        EXPECT_EQ(profile->getMaxLayers(ground), c.maxLayers);

        const Ogre::MaterialPtr material = profile->generate(ground);
        // With split shadows the fragment programs know where each split
        // ends: split points 1 to 3, the first one (the near plane) left out.
        const std::string high = ground->getMaterialName() + "/HighQuality/fp";
        // The constant has four components and only three splits to name, so the last one stays 0
        // in each case, as do all four without split shadows.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(DefaultFloat(high, "pssmSplitPoints", i),
                            c.shadowUnits == 3 && i < 3 ? splits->getSplitPoints()[i + 1] : 0.0f);
        for (unsigned short t = 0; t < material->getNumTechniques(); ++t)
        {
            const Ogre::Pass* pass = material->getTechnique(t)->getPass(0);
            for (unsigned u = 0; u < c.shadowUnits; ++u)
            {
                const Ogre::TextureUnitState* unit = pass->getTextureUnitState(u);
                EXPECT_EQ(unit->getContentType(), Ogre::TextureUnitState::CONTENT_SHADOW);
                // A lookup outside a shadow map reads the white border instead of repeating the
                // texels at the map's edge.
                EXPECT_EQ(unit->getTextureAddressingMode().u, Ogre::TAM_BORDER);
                EXPECT_EQ(unit->getTextureBorderColour(), Ogre::ColourValue::White);
            }
            // Then the normal map, the light map, one blend map and the
            // three layers, with their normal-height textures in the
            // techniques 0 and 1 only.
            const bool normalHeight = t < 2;
            // With three shadow maps that is 3 + 3 + 6 = 12 units in techniques 0 and 1, and 3 + 3
            // + 3 = 9 in the other two.
            ASSERT_EQ(pass->getNumTextureUnitStates(), c.shadowUnits + 3 + (normalHeight ? 6 : 3)) << t;
            EXPECT_EQ(pass->getTextureUnitState(c.shadowUnits)->_getTexturePtr(), ground->getTerrainNormalMap());
            EXPECT_EQ(pass->getTextureUnitState(c.shadowUnits + 1)->_getTexturePtr(), ground->getLightmap());
            EXPECT_EQ(pass->getTextureUnitState(c.shadowUnits + 2)->_getTexturePtr(), ground->getBlendTextures()[0]);
            EXPECT_EQ(pass->getTextureUnitState(c.shadowUnits + 3)->getTextureName(),
                      "dirt_grayrocky_diffusespecular.dds");
            // The textures are laid out layer by layer. The unit after the rock's diffuse texture
            // is therefore the rock's normal-height texture where there is one, and otherwise
            // already the grass.
            EXPECT_EQ(pass->getTextureUnitState(c.shadowUnits + 4)->getTextureName(),
                      normalHeight ? "dirt_grayrocky_normalheight.dds" : "grass_green-01_diffusespecular.dds");
        }
    }
    // The same set-up again changes nothing; a new one makes the terrain
    // build its material anew.
    const unsigned long long before = generator->getChangeCount();
    profile->setShadowSplitSetup(splits.get());
    EXPECT_EQ(generator->getChangeCount(), before);
    profile->setShadowSplitSetup(nullptr);
    EXPECT_EQ(generator->getChangeCount(), before + 1);
}

TEST_F(TerrainMaterialTest, FourTechniquesInThreeSchemesDrawLitLayeredGround)
{
    Ogre::Terrain* ground = MakeTerrain(3);
    Ogre::Light* sun = window.Scene()->createLight("TerrainMaterialTestSun");
    sun->setType(Ogre::Light::LT_DIRECTIONAL);
    sun->setDiffuseColour(Ogre::ColourValue::White);
    window.Scene()
        ->getRootSceneNode()
        ->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY)
        ->attachObject(sun);
    // The same direction as the fixture's light map direction, so the sun and the baked light
    // agree.
    sun->getParentSceneNode()->setDirection(Ogre::Vector3(1, -1, 0).normalisedCopy(), Ogre::Node::TS_WORLD);
    window.Scene()->setAmbientLight(Ogre::ColourValue(0.3f, 0.3f, 0.3f));
    // Tilts the camera down to the terrain, which lies below it, so that the lower part of the
    // picture is filled with ground for the pixel checks.
    window.Camera()->getParentSceneNode()->pitch(Ogre::Degree(-35.0f));

    const Ogre::MaterialPtr material = ground->getMaterial();
    ASSERT_TRUE(material);
    ASSERT_EQ(material->getNumTechniques(), 4u);
    struct Technique
    {
        const char* scheme;
        unsigned short lodIndex;
        const char* programs;
    };
    // Four techniques share three sets of programs. The medium scheme has two levels of detail and
    // falls back to the low programs for the far one, the same programs the low scheme uses at
    // every distance.
    const Technique techniques[] = {
        {"Default", 0, "/HighQuality/"},
        {"MediumQualityTerrain", 0, "/MediumQuality/"},
        {"MediumQualityTerrain", 1, "/LowQuality/"},
        {"LowQualityTerrain", 0, "/LowQuality/"},
    };
    for (unsigned short t = 0; t < 4; ++t)
    {
        const Ogre::Technique* technique = material->getTechnique(t);
        EXPECT_EQ(technique->getSchemeName(), techniques[t].scheme) << t;
        EXPECT_EQ(technique->getLodIndex(), techniques[t].lodIndex) << t;
        for (bool vertex : {true, false})
        {
            const std::string name = ProgramName(technique->getPass(0), vertex);
            EXPECT_EQ(name, ground->getMaterialName() + techniques[t].programs + (vertex ? "vp" : "fp"));
            Ogre::GpuProgramPtr program = Ogre::HighLevelGpuProgramManager::getSingleton().getByName(name);
            ASSERT_TRUE(program) << name;
            EXPECT_EQ(program->getLanguage(), "glsl");
            EXPECT_FALSE(program->hasCompileError()) << name;
        }
    }
    // Ogre puts the first level's 0 before the one value the material sets.
    const Ogre::Material::LodValueList& lodValues = material->getUserLodValues();
    ASSERT_EQ(lodValues.size(), 2u);
    // The one distance set is 400, where the medium scheme changes from level 0 to level 1.
    EXPECT_FLOAT_EQ(lodValues[1], 400.0f);

    // Each scheme draws the ground: lit, of more than one colour, never
    // black.
    for (const char* scheme : {"Default", "MediumQualityTerrain", "LowQualityTerrain"})
    {
        SCOPED_TRACE(scheme);
        window.Viewport()->setMaterialScheme(scheme);
        window.Render(3);
        std::set<int> colours;
        int dark = 0;
        // Samples every 16th pixel between 60 and 90 percent of the height, leaving a tenth free
        // at the left and right, so that no sky gets into the counts.
        for (int y = window.Height() * 6 / 10; y < window.Height() * 9 / 10; y += 16)
            for (int x = window.Width() / 10; x < window.Width() * 9 / 10; x += 16)
            {
                const Ogre::ColourValue pixel = window.Pixel(x, y);
                // Counts the pixel as dark when its three channels add up to less than 0.1; 0.03
                // in each gives 0.09 and would fail the test.
                dark += pixel.r + pixel.g + pixel.b < 0.1f;
                // Cuts each channel to sixteenths, so that tiny differences in shading count as
                // one colour. For example 0.5, 0.4 and 0.3 become 8, 6 and 4, and the key is 8 *
                // 256 + 6 * 16 + 4 = 2148.
                colours.insert(int(pixel.r * 16) * 256 + int(pixel.g * 16) * 16 + int(pixel.b * 16));
            }
        EXPECT_EQ(dark, 0);
        EXPECT_GE(colours.size(), 3u);
    }
}

TEST_F(TerrainMaterialTest, TheCurrentLandscapeGivesTheFragmentProgramsItsWaterShadowAndTextureScales)
{
    Ogre::Terrain* ground = MakeTerrain(3);
    const std::string prefix = ground->getMaterialName();
    struct Case
    {
        const char* keys;
        // "waterPlaneHeight" in the high, medium and low programs.
        float water[3];
        // Then "scaledTexture", "shadowDarkness" and the assertions: a
        // fifth scale distance is reported by each fragment program built.
        float scaled[4];
        // Where a case leaves the key out, 0.5 is expected.
        float darkness;
        int asserts;
    };
    // Water that is off gives -1000 in place of the height. Ruva has the same water keys as Dry,
    // yet its high program gets the 12. The four assertions of the last case are one for each
    // technique, since the low fragment program is built for two of them.
    const Case cases[] = {
        {"<name>Dry</name><water_plane_enabled>false</water_plane_enabled><water_plane_height>12</water_plane_height>"
         "<shadow_darkness>0.7</shadow_darkness><terrain_diffuse_specular_scale_distance>100"
         "</terrain_diffuse_specular_scale_distance><terrain_diffuse_specular_scale_distance>200"
         "</terrain_diffuse_specular_scale_distance>",
         {-1000, -1000, -1000},
         {100, 200, 0, 0},
         0.7f,
         0},
        {"<name>Ruva</name><water_plane_enabled>false</water_plane_enabled><water_plane_height>12</water_plane_height>",
         {12, -1000, -1000},
         {0, 0, 0, 0},
         0.5f,
         0},
        {"<name>Wet</name><water_plane_enabled>true</water_plane_enabled><water_plane_height>7</water_plane_height>"
         "<terrain_diffuse_specular_scale_distance>1</terrain_diffuse_specular_scale_distance>"
         "<terrain_diffuse_specular_scale_distance>2</terrain_diffuse_specular_scale_distance>"
         "<terrain_diffuse_specular_scale_distance>3</terrain_diffuse_specular_scale_distance>"
         "<terrain_diffuse_specular_scale_distance>4</terrain_diffuse_specular_scale_distance>"
         "<terrain_diffuse_specular_scale_distance>5</terrain_diffuse_specular_scale_distance>",
         {7, 7, 7},
         {1, 2, 3, 4},
         0.5f,
         4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys);
        Landscape landscape;
        landscape.LoadXML(scenetest::Parse("<landscape>" + std::string(c.keys) +
                                           "<entrance_position>1 1 1</entrance_position><landing_position>1 1 1"
                                           "</landing_position><resource_planet>false</resource_planet>"
                                           "<sun_light_direction>1 -1 0</sun_light_direction></landscape>"));
        landscape.SetSceneManager(window.Scene());
        landscape.SetActive(true);
        // The profile takes its values from the current scene, so the landscape has to be loaded,
        // active and current before the material is generated.
        SceneSystem::Get()->SetCurrentScene(&landscape);
        // Counted only after loading, so that an assertion raised by the landscape's own XML
        // cannot slip into the number expected from generating.
        const int before = LogSystem::Get()->GetCountedAssertTotal();
        profile->generate(ground);
        EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal() - before, c.asserts);
        // The landscape lives on the stack of this loop, so it stops being the current scene and
        // gives up the window's scene manager before it is destroyed.
        SceneSystem::Get()->SetCurrentScene(nullptr);
        landscape.SetSceneManager(nullptr);

        const char* qualities[] = {"/HighQuality/fp", "/MediumQuality/fp", "/LowQuality/fp"};
        for (int q = 0; q < 3; ++q)
        {
            const std::string program = prefix + qualities[q];
            EXPECT_FLOAT_EQ(DefaultFloat(program, "waterPlaneHeight"), c.water[q]) << program;
            EXPECT_FLOAT_EQ(DefaultFloat(program, "shadowDarkness"), c.darkness) << program;
            for (size_t i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ(DefaultFloat(program, "scaledTexture", i), c.scaled[i]) << program << " " << i;
        }
    }

    // Another kind of scene leaves the landscape's values unset (on a new
    // terrain, whose programs are new).
    ground = MakeTerrain(3);
    // The name is taken again because the terrain was replaced. Under the old prefix the values of
    // the last landscape could still be found.
    const std::string fresh = ground->getMaterialName();
    Scene station;
    station.SetSceneManager(window.Scene());
    station.SetActive(true);
    SceneSystem::Get()->SetCurrentScene(&station);
    profile->generate(ground);
    SceneSystem::Get()->SetCurrentScene(nullptr);
    station.SetSceneManager(nullptr);
    // Expects 0 and not -1000: for a plain scene not even the value for switched-off water is
    // written. The shadow darkness likewise stays 0 instead of the 0.5 a landscape without the key
    // gets.
    EXPECT_FLOAT_EQ(DefaultFloat(fresh + "/LowQuality/fp", "waterPlaneHeight"), 0.0f);
    EXPECT_FLOAT_EQ(DefaultFloat(fresh + "/HighQuality/fp", "shadowDarkness"), 0.0f);
}
