// The station's split shadows under Xvfb: the interior's surfaces are lit
// per pixel by the room lights and darkened where an object stands between
// them and the black, near-vertical shadow caster light, in the nearest
// split and in the next; the map sizes follow the shadow quality.
#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTexture.h>

#include "render/GraphicsSystem.h"
#include "render/SplitShadows.h"
#include "support/GameWindow.h"
#include "world/Station.h"
#include "world/StationWindow.h"

namespace
{
// A station drawn into the test window's scene.
class ShadowedStation
{
public:
    explicit ShadowedStation(GameWindow& window) : m_window(window)
    {
        m_station.SetSceneManager(window.Scene());
        window.Scene()->setAmbientLight(Ogre::ColourValue(0.2f, 0.2f, 0.2f));
    }
    ~ShadowedStation() { m_station.SetSceneManager(nullptr); }
    ShadowedStation(const ShadowedStation&) = delete;
    ShadowedStation& operator=(const ShadowedStation&) = delete;

    // A floor of station room material at height -3 in front of the camera,
    // a white lamp above it and two balls that cast shadows: one near the
    // camera and one farther away.
    void Build()
    {
        Ogre::SceneManager* scene = m_window.Scene();
        Ogre::MeshManager::getSingleton().createPlane("StationShadowTestFloor", Ogre::RGN_DEFAULT,
                                                      Ogre::Plane(Ogre::Vector3::UNIT_Y, -3.0f), 60, 60, 10, 10, true,
                                                      1, 1, 1, Ogre::Vector3::UNIT_Z);
        Ogre::Entity* floor = scene->createEntity("StationShadowTestFloor", "StationShadowTestFloor");
        floor->setMaterialName("Station/Room");
        floor->setCastShadows(false);
        scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, -20))->attachObject(floor);

        Ogre::Light* lamp = scene->createLight("StationShadowTestLamp");
        lamp->setType(Ogre::Light::LT_POINT);
        lamp->setDiffuseColour(Ogre::ColourValue::White);
        lamp->setAttenuation(60.0f, 1.0f, 0.0f, 0.0f);
        scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 6, -10))->attachObject(lamp);
        lamp->setCastShadows(false);

        for (const Ogre::Vector3& at : {kNearBall, kFarBall})
            m_window.AddBall(at, 1.0f, Ogre::ColourValue(0.5f, 0.1f, 0.1f))->setCastShadows(true);
        // Looking down enough that the floor under the near ball shows.
        m_window.Camera()->getParentSceneNode()->pitch(Ogre::Degree(-25.0f));
    }

    // The window pixel where a world point shows; false when the point is
    // outside the window.
    bool At(const Ogre::Vector3& world, Ogre::ColourValue& pixel) const
    {
        int x = 0;
        int y = 0;
        if (!scenetest::ProjectToWindow(m_window, m_window.Camera(), world, x, y))
            return false;
        pixel = m_window.Pixel(x, y);
        return true;
    }

    static constexpr float kFloor = -3.0f;
    // The floor under them is 7.3 and 14.6 from the camera: in the first
    // and in the second split.
    const Ogre::Vector3 kNearBall{-3.0f, -0.5f, -6.0f};
    const Ogre::Vector3 kFarBall{3.0f, -0.5f, -14.0f};

    Station m_station;

private:
    GameWindow& m_window;
};

float Brightness(const Ogre::ColourValue& c)
{
    return (c.r + c.g + c.b) / 3.0f;
}

// Renders the lit floor with the two balls, with or without the shadow
// caster light, and compares the floor under each ball with the floor as
// far from the lamp on the other side.
void CheckFloorUnderTheBalls(bool casterLight)
{
    GameWindow window;
    ShadowedStation station(window);
    GraphicsSystem::Get()->SetShadowQuality(3);
    station.m_station.SetupShadows();
    ASSERT_TRUE(station.m_station.HasShadows());
    station.Build();
    if (casterLight)
        station.m_station.CreateShadowCasterLight();
    window.Render(3);
    for (const Ogre::Vector3& ball : {station.kNearBall, station.kFarBall})
    {
        Ogre::ColourValue underColour;
        Ogre::ColourValue freeColour;
        ASSERT_TRUE(station.At(Ogre::Vector3(ball.x, ShadowedStation::kFloor, ball.z), underColour));
        ASSERT_TRUE(station.At(Ogre::Vector3(-ball.x, ShadowedStation::kFloor, ball.z), freeColour));
        const float under = Brightness(underColour);
        const float free = Brightness(freeColour);
        SCOPED_TRACE(::testing::Message() << "caster light " << casterLight << ", ball at " << ball.z << ": under "
                                          << under << ", free " << free);
        EXPECT_GT(free, 0.3f) << "the lamp lights the floor";
        if (casterLight)
            EXPECT_LT(under, free * 0.6f);
        else
            EXPECT_NEAR(under, free, free * 0.1f);
    }
    // Nothing casts into the last split: its floor stays lit (about 0.3
    // from the lamp; the shadow colour would leave under 0.1).
    Ogre::ColourValue far;
    ASSERT_TRUE(station.At(Ogre::Vector3(0.0f, ShadowedStation::kFloor, -35.0f), far));
    EXPECT_GT(Brightness(far), 0.2f) << "caster light " << casterLight;
}
}

// One window per test: a second game window in one process does not draw.
TEST(StationShadowTest, ObjectsShadowTheLitFloorInTheNearAndTheFarSplit)
{
    CheckFloorUnderTheBalls(true);
}

TEST(StationShadowTest, WithoutTheCasterLightTheFloorIsLitAlikeUnderAndBesideObjects)
{
    CheckFloorUnderTheBalls(false);
}

TEST(StationShadowTest, TheCasterLightIsBlackNearlyVerticalAndTheOnlyOneCasting)
{
    GameWindow window;
    ShadowedStation station(window);
    station.m_station.SetupShadows();
    station.Build();
    station.m_station.CreateShadowCasterLight();
    Ogre::SceneManager* scene = window.Scene();
    ASSERT_TRUE(scene->hasLight("StationShadowCasterLight"));
    const Ogre::Light* caster = scene->getLight("StationShadowCasterLight");
    EXPECT_EQ(caster->getType(), Ogre::Light::LT_DIRECTIONAL);
    EXPECT_EQ(caster->getDiffuseColour(), Ogre::ColourValue::Black);
    EXPECT_TRUE(caster->getCastShadows());
    EXPECT_TRUE(caster->getDerivedDirection().directionEquals(Ogre::Vector3(0.01f, -1.0f, 0.01f), Ogre::Degree(0.1f)));
    EXPECT_EQ(scene->getShadowTechnique(), Ogre::SHADOWTYPE_TEXTURE_MODULATIVE_INTEGRATED);
    EXPECT_FLOAT_EQ(scene->getShadowFarDistance(), 375.0f);
}

TEST(StationShadowTest, TheShadowQualitySizesTheThreeMaps)
{
    GameWindow window;
    ShadowedStation station(window);
    station.m_station.SetupShadows();
    struct Case
    {
        int quality;
        unsigned sizes[SplitShadows::kSplits];
    };
    // Quality 1 is refused and leaves the sizes of quality 4.
    const Case cases[] = {
        {2, {1024, 1024, 1024}}, {3, {2048, 1024, 1024}}, {4, {2048, 2048, 2048}}, {1, {2048, 2048, 2048}}};
    for (const Case& c : cases)
    {
        GraphicsSystem::Get()->SetShadowQuality(c.quality);
        station.m_station.ApplyShadowQuality();
        for (size_t i = 0; i < SplitShadows::kSplits; ++i)
        {
            const Ogre::TexturePtr& map = window.Scene()->getShadowTexture(i);
            ASSERT_TRUE(map) << i;
            EXPECT_EQ(map->getWidth(), c.sizes[i]) << "quality " << c.quality << ", map " << i;
            EXPECT_EQ(map->getHeight(), c.sizes[i]) << "quality " << c.quality << ", map " << i;
            EXPECT_EQ(map->getFormat(), Ogre::PF_FLOAT32_R);
        }
    }
}
