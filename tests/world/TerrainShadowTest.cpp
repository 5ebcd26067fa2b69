// The sun's split shadows on a planet surface's ground, under Xvfb: a flat
// terrain of one plain grey layer, drawn by the terrain material's high
// quality technique, is darker where a ball stands between it and the sun,
// in the nearest split and in the next, and alike under and beside a ball
// that casts no shadow; and open ground in the sun reads brighter than in
// ambient light alone in each terrain quality's material scheme, also on
// perfectly flat ground once the terrain's light map has been computed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>
#include <Terrain/OgreTerrain.h>

#include "render/GraphicsSystem.h"
#include "support/GameWindow.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/StationWindow.h"
#include "world/TerrainMaterialGeneratorCustom.h"

namespace
{
constexpr int kTerrainShadowSize = 65;
constexpr float kTerrainShadowWorldSize = 400.0f;
constexpr float kTerrainShadowGround = -3.0f;
// The sun shines down and towards +x, so shadows fall beside their casters.
const Ogre::Vector3 kSunDirection = Ogre::Vector3(0.5f, -1.0f, 0.0f).normalisedCopy();

// A small texture of one colour for the terrain's layer.
void MakePlainTexture(const std::string& name, Ogre::uint8 r, Ogre::uint8 g, Ogre::uint8 b, Ogre::uint8 a)
{
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    if (textures.resourceExists(name, Ogre::RGN_DEFAULT))
        return;
    Ogre::TexturePtr texture =
        textures.createManual(name, Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, 4, 4, 0, Ogre::PF_BYTE_RGBA);
    std::vector<Ogre::uint8> texels;
    for (int i = 0; i < 16; ++i)
        texels.insert(texels.end(), {r, g, b, a});
    const Ogre::PixelBox box(4, 4, 1, Ogre::PF_BYTE_RGBA, texels.data());
    texture->getBuffer()->blitFromMemory(box);
}

// A landscape that is the current scene in the test window's scene, with
// its split shadows on and full shadow darkness, a flat terrain drawn by
// the game's terrain material and a shadow casting sun.
class ShadowedGround
{
public:
    // A rise (0 for flat ground) lifts the far edge of the ground by that much.
    explicit ShadowedGround(GameWindow& window, float rise = 0.0f) : m_window(window)
    {
        landscape.LoadXML(scenetest::Parse(
            "<landscape><name>Shade</name><shadow_darkness>1</shadow_darkness>"
            "<entrance_position>1 1 1</entrance_position><landing_position>1 1 1</landing_position>"
            "<resource_planet>false</resource_planet><sun_light_direction>0.5 -1 0</sun_light_direction>"
            "</landscape>"));
        landscape.SetSceneManager(window.Scene());
        landscape.SetActive(true);
        SceneSystem::Get()->SetCurrentScene(&landscape);
        GraphicsSystem::Get()->SetShadowQuality(3);
        landscape.SetUpShadows();

        Ogre::TerrainGlobalOptions* options = Ogre::TerrainGlobalOptions::getSingletonPtr();
        options->setDefaultMaterialGenerator(std::make_shared<TerrainMaterialGeneratorCustom>());
        landscape.SetUpTerrainGlobalOptions();
        landscape.ApplyShadowSplitsToTerrain();

        Ogre::SceneManager* scene = window.Scene();
        scene->setAmbientLight(Ogre::ColourValue(0.3f, 0.3f, 0.3f));
        Ogre::Light* sun = scene->createLight("TerrainShadowTestSun");
        sun->setType(Ogre::Light::LT_DIRECTIONAL);
        sun->setDiffuseColour(Ogre::ColourValue::White);
        sun->setSpecularColour(Ogre::ColourValue::Black);
        sun->setCastShadows(true);
        Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode();
        node->attachObject(sun);
        node->setDirection(kSunDirection, Ogre::Node::TS_WORLD);

        MakeTerrain(rise);
        // Looking down enough that the ground in front of the camera shows.
        window.Camera()->getParentSceneNode()->pitch(Ogre::Degree(-15.0f));
    }
    ~ShadowedGround()
    {
        m_window.Scene()->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
        m_terrain.reset();
        SceneSystem::Get()->SetCurrentScene(nullptr);
        landscape.SetActive(false);
        landscape.SetSceneManager(nullptr);
    }
    ShadowedGround(const ShadowedGround&) = delete;
    ShadowedGround& operator=(const ShadowedGround&) = delete;

    // A ball above the ground; the point of the ground its shadow falls on.
    Ogre::Vector3 AddBall(const Ogre::Vector3& at, float radius, bool castsShadow)
    {
        m_window.AddBall(at, radius, Ogre::ColourValue(0.5f, 0.1f, 0.1f))->setCastShadows(castsShadow);
        return at + kSunDirection * ((kTerrainShadowGround - at.y) / kSunDirection.y);
    }

    // The mean brightness of the pixels around where a world point shows.
    bool Brightness(const Ogre::Vector3& world, float& brightness) const
    {
        int x = 0;
        int y = 0;
        if (!scenetest::ProjectToWindow(m_window, m_window.Camera(), world, x, y))
            return false;
        float sum = 0.0f;
        int count = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const Ogre::ColourValue pixel = m_window.Pixel(x + dx, y + dy);
                sum += (pixel.r + pixel.g + pixel.b) / 3.0f;
                ++count;
            }
        brightness = sum / float(count);
        return true;
    }

    // Draws frames until the terrain's light map, computed in the
    // background, is in place; false when it never is.
    bool RenderUntilTheLightMapIsIn(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_window.Render(1);
            if (!m_terrain->isDerivedDataUpdateInProgress())
                return true;
        }
        return false;
    }

    Landscape landscape;

private:
    // Flat ground of one grey layer without highlights, flat in the normal
    // and height texture, centred ahead of the camera.
    void MakeTerrain(float rise)
    {
        MakePlainTexture("TerrainShadowTestGrey", 128, 128, 128, 0);
        MakePlainTexture("TerrainShadowTestFlat", 128, 128, 255, 0);
        m_heights.assign(size_t(kTerrainShadowSize) * kTerrainShadowSize, 0.0f);
        for (size_t row = 0; row < size_t(kTerrainShadowSize); ++row)
            for (size_t column = 0; column < size_t(kTerrainShadowSize); ++column)
                m_heights[row * kTerrainShadowSize + column] = rise * float(row) / float(kTerrainShadowSize - 1);
        Ogre::Terrain::ImportData import;
        import.terrainAlign = Ogre::Terrain::ALIGN_X_Z;
        import.terrainSize = kTerrainShadowSize;
        import.worldSize = kTerrainShadowWorldSize;
        import.inputScale = 1.0f;
        import.pos = Ogre::Vector3(0.0f, kTerrainShadowGround, -kTerrainShadowWorldSize / 2.0f + 10.0f);
        import.inputFloat = m_heights.data();
        import.deleteInputData = false;
        import.maxBatchSize = 65;
        import.minBatchSize = 33;
        Ogre::Terrain::LayerInstance layer;
        layer.worldSize = 10.0f;
        layer.textureNames = {"TerrainShadowTestGrey", "TerrainShadowTestFlat"};
        import.layerList.push_back(layer);
        m_terrain = std::make_unique<Ogre::Terrain>(m_window.Scene());
        m_terrain->prepare(import);
        m_terrain->load();
    }

    GameWindow& m_window;
    std::unique_ptr<Ogre::TerrainGlobalOptions> m_ownOptions{
        Ogre::TerrainGlobalOptions::getSingletonPtr() ? nullptr : new Ogre::TerrainGlobalOptions()};
    std::vector<float> m_heights;
    std::unique_ptr<Ogre::Terrain> m_terrain;
};

// Draws the ground with a ball in the nearest split and one in the next and
// compares the ground where each ball's shadow falls with the ground as far
// on the other side of the view.
void CheckGroundUnderTheBalls(bool castShadows)
{
    GameWindow window;
    // Not quite flat, as in the sunlight test below.
    ShadowedGround ground(window, 1.0f);
    // The ground under them is about 8 and 30 from the camera.
    const Ogre::Vector3 shadows[] = {ground.AddBall(Ogre::Vector3(-3.5f, -1.5f, -8.0f), 1.0f, castShadows),
                                     ground.AddBall(Ogre::Vector3(-6.0f, 0.0f, -30.0f), 2.0f, castShadows)};
    window.Render(3);
    for (const Ogre::Vector3& shadow : shadows)
    {
        float under = 0.0f;
        float free = 0.0f;
        ASSERT_TRUE(ground.Brightness(shadow, under));
        ASSERT_TRUE(ground.Brightness(Ogre::Vector3(-shadow.x, shadow.y, shadow.z), free));
        SCOPED_TRACE(::testing::Message() << "casting " << castShadows << ", shadow at " << shadow.z << ": under "
                                          << under << ", free " << free);
        EXPECT_GT(free, 0.3f) << "the sun lights the ground";
        if (castShadows)
            EXPECT_LT(under, free * 0.6f);
        else
            EXPECT_NEAR(under, free, free * 0.05f);
    }
}
}

// One window per test: a second game window in one process does not draw.
TEST(TerrainShadowTest, BallsShadowTheSunlitGroundInTheNearAndTheNextSplit)
{
    CheckGroundUnderTheBalls(true);
}

TEST(TerrainShadowTest, BallsThatCastNoShadowLeaveTheGroundLitAlikeUnderAndBesideThem)
{
    CheckGroundUnderTheBalls(false);
}

namespace
{
// The ground in the sun against the same ground with the sun put out, in
// each terrain quality's material scheme: the terrain's light map and the
// split shadow maps must let the sun through where nothing stands in its way.
void CheckTheSunLightsTheOpenGround(GameWindow& window, ShadowedGround& ground)
{
    Ogre::Light* sun = window.Scene()->getLight("TerrainShadowTestSun");
    // Near and farther than the medium scheme's distance for its plainer technique.
    const Ogre::Vector3 places[] = {Ogre::Vector3(0.0f, kTerrainShadowGround, -8.0f),
                                    Ogre::Vector3(0.0f, kTerrainShadowGround, -30.0f)};
    for (const char* scheme : {"Default", "MediumQualityTerrain", "LowQualityTerrain", "Default"})
    {
        window.Viewport()->setMaterialScheme(scheme);
        float lit[2] = {};
        float unlit[2] = {};
        sun->setVisible(true);
        window.Render(3);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(ground.Brightness(places[i], lit[i]));
        sun->setVisible(false);
        window.Render(3);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(ground.Brightness(places[i], unlit[i]));
        for (int i = 0; i < 2; ++i)
        {
            SCOPED_TRACE(::testing::Message()
                         << scheme << " at " << places[i].z << ": sunlit " << lit[i] << ", ambient only " << unlit[i]);
            EXPECT_GT(unlit[i], 0.05f) << "the ambient light shows the ground";
            EXPECT_GT(lit[i], unlit[i] * 2.0f);
        }
    }
}
}

TEST(TerrainShadowTest, TheSunLightsTheOpenGroundInEveryTerrainQuality)
{
    GameWindow window;
    // Ground that is not quite flat.
    ShadowedGround ground(window, 1.0f);
    CheckTheSunLightsTheOpenGround(window, ground);
}

// Nothing can shade perfectly flat ground, yet the terrain's light map
// would darken all of it once it arrives a few frames after load.
TEST(TerrainShadowTest, PerfectlyFlatGroundStaysSunlitAfterItsLightMapArrives)
{
    GameWindow window;
    ShadowedGround ground(window, 0.0f);
    ASSERT_TRUE(ground.RenderUntilTheLightMapIsIn(200));
    CheckTheSunLightsTheOpenGround(window, ground);
}
