// The ship view's overlays on the game's layout: the lens flare laid out on
// the line from the screen centre through the sun, fading in and out with
// the sun in view and hidden where no sun can be; the distortion gauge's
// cover and its label turning red at full pull.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/XML.h"
#include "support/HudWorld.h"
#include "ui/UIDistortion.h"
#include "ui/UILensFlare.h"
#include "core/UIScreenType.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
constexpr float kOverlaysDt = 0.05f;

class Overlays : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_stellar = m_world.MakeFlightScene("Velmora");
        // The star system's own file gives it its sun.
        m_stellar->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/stellar/velmora.xml", "stellar"));
        ASSERT_TRUE(m_world.FlyPlayersShip(m_stellar));
        ASSERT_EQ(m_stellar->GetSunPositions().size(), 1u);
        m_sun = m_stellar->GetSunPositions().front();
        UISystem::Get()->SetScreenActive(UIScreen_LensFlare, true, false);
        m_root = UISystem::FindWindow("LensFlare");
        ASSERT_TRUE(m_root);
    }

    // The camera at a place, turned so that the sun lies `angle` radians to
    // the right of the view on the screen's horizontal centre line.
    void Aim(const Ogre::Vector3& at, float angle) const
    {
        Ogre::Camera* camera = CameraSystem::Get()->GetCamera();
        Ogre::SceneNode* node = camera->getParentSceneNode();
        const Ogre::Vector3 d = (m_sun - at).normalisedCopy();
        Ogre::Vector3 up = Ogre::Vector3::UNIT_Y - d * d.dotProduct(Ogre::Vector3::UNIT_Y);
        up.normalise();
        const Ogre::Vector3 p = d.crossProduct(up);
        const Ogre::Vector3 forward = d * std::cos(angle) - p * std::sin(angle);
        const Ogre::Vector3 right = d * std::sin(angle) + p * std::cos(angle);
        camera->setOrientation(Ogre::Quaternion::IDENTITY);
        camera->setPosition(Ogre::Vector3::ZERO);
        node->_setDerivedPosition(at);
        node->_setDerivedOrientation(Ogre::Quaternion(right, up, -forward));
        node->_update(true, false);
    }
    // Half the camera's horizontal field of view.
    static float HalfWidthAngle()
    {
        const Ogre::Camera* camera = CameraSystem::Get()->GetCamera();
        return std::atan(std::tan(camera->getFOVy().valueRadians() * 0.5f) * camera->getAspectRatio());
    }
    static Ogre::Vector2 Place(const char* name)
    {
        const CEGUI::UVector2 position = UISystem::FindWindow(name)->getPosition();
        return Ogre::Vector2(position.d_x.d_scale, position.d_y.d_scale);
    }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ogre::Vector3 m_sun;
    CEGUI::Window* m_root = nullptr;
};
}

TEST_F(Overlays, TheFlarePicturesLieOnTheLineThroughTheSun)
{
    // The sun at the middle of the right edge of the screen.
    Aim(Ogre::Vector3::ZERO, HalfWidthAngle());
    m_world.Frames(1, kOverlaysDt);
    ASSERT_TRUE(m_root->isVisible());
    const struct
    {
        const char* window;
        float x;
    } rows[] = {{"LensFlare/Star", 0.49f},
                {"LensFlare/Halo", 0.325f},
                {"LensFlare/Colour", 0.25f},
                {"LensFlare/Burst", 0.125f}};
    for (const auto& row : rows)
    {
        EXPECT_NEAR(Place(row.window).x, row.x, 2e-3f) << row.window;
        EXPECT_NEAR(Place(row.window).y, 0.0f, 2e-3f) << row.window;
    }
    // The sun at the centre puts every picture there.
    Aim(Ogre::Vector3::ZERO, 0.0f);
    m_world.Frames(1, kOverlaysDt);
    for (const auto& row : rows)
        EXPECT_NEAR(Place(row.window).length(), 0.0f, 2e-3f) << row.window;
}

TEST_F(Overlays, TheFlareFadesInAndOutOverAQuarterSecond)
{
    // Far from the sun and turned away from it: out of view.
    const Ogre::Vector3 away = m_sun + Ogre::Vector3(0, 0, 3.0e6f);
    Aim(away, Ogre::Math::PI);
    m_world.Frames(10, kOverlaysDt);
    ASSERT_FALSE(m_root->isVisible());
    m_world.Frames(3, kOverlaysDt);
    EXPECT_FALSE(m_root->isVisible()) << "a hidden flare stays hidden";

    // Turning to the sun fades the flare in from nothing.
    Aim(Ogre::Vector3::ZERO, 0.0f);
    m_world.Frames(1, kOverlaysDt);
    ASSERT_TRUE(m_root->isVisible());
    EXPECT_FLOAT_EQ(m_root->getAlpha(), 0.0f) << "coming into view starts from nothing";
    m_world.Frames(2, kOverlaysDt);
    EXPECT_NEAR(m_root->getAlpha(), 0.4f, 1e-4f);
    m_world.Frames(5, kOverlaysDt);
    EXPECT_FLOAT_EQ(m_root->getAlpha(), 1.0f);

    // Turning away fades it out over a quarter second.
    Aim(away, Ogre::Math::PI);
    m_world.Frames(1, kOverlaysDt);
    EXPECT_NEAR(m_root->getAlpha(), 0.8f, 1e-4f);
    EXPECT_TRUE(m_root->isVisible());
    m_world.Frames(2, kOverlaysDt);
    EXPECT_NEAR(m_root->getAlpha(), 0.4f, 1e-4f);
    m_world.Frames(3, kOverlaysDt);
    EXPECT_FALSE(m_root->isVisible()) << "gone after a quarter second (give or take a frame)";
}

// A screen that covers the view hides the flare at once, the sun in view.
class CoveredOverlays : public Overlays, public ::testing::WithParamInterface<int>
{
};

TEST_P(CoveredOverlays, NoFlareUnderTheCoveringScreen)
{
    Aim(Ogre::Vector3::ZERO, 0.0f);
    m_world.Frames(2, kOverlaysDt);
    ASSERT_TRUE(m_root->isVisible());
    UISystem::Get()->SetScreenActive(GetParam(), true, false);
    m_world.Frames(1, kOverlaysDt);
    EXPECT_FALSE(m_root->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Screens, CoveredOverlays,
                         ::testing::Values(UIScreen_MainMenu, UIScreen_SlideShow, UIScreen_TimeLine,
                                           UIScreen_GalaxyView));

// Off a star system, or in one without a sun, no flare shows.
TEST_F(Overlays, NoFlareOnAPlanetOrInAStarSystemWithoutASun)
{
    Aim(Ogre::Vector3::ZERO, 0.0f);
    m_world.Frames(2, kOverlaysDt);
    ASSERT_TRUE(m_root->isVisible());
    Scene planet;
    planet.SetName("Kesh");
    Stellar sunless;
    sunless.SetName("Dark Reach");
    for (Scene* scene : {static_cast<Scene*>(&planet), static_cast<Scene*>(&sunless)})
    {
        SceneSystem::Get()->SetCurrentScene(scene);
        m_world.Frames(1, kOverlaysDt);
        EXPECT_FALSE(m_root->isVisible()) << scene->GetName();
        m_world.Frames(5, kOverlaysDt);
        EXPECT_FALSE(m_root->isVisible()) << scene->GetName() << " keeps it hidden";
        SceneSystem::Get()->SetCurrentScene(m_stellar);
        m_world.Frames(2, kOverlaysDt);
        EXPECT_TRUE(m_root->isVisible()) << "back in Velmora";
    }
}

TEST_F(Overlays, TheDistortionCoverSlidesOffAndTheLabelTurnsRedAtFullPull)
{
    auto* gauge = m_world.GetScreen<UIDistortion>();
    ASSERT_TRUE(gauge);
    CEGUI::Window* black = UISystem::FindWindow("Distortion/Black");
    CEGUI::Window* label = UISystem::FindWindow("Distortion/Label");
    ASSERT_TRUE(black && label);
    const CEGUI::URect laidOut = black->getArea();
    const float width = laidOut.getWidth().d_scale + laidOut.getWidth().d_offset;
    const std::string normal = "tl:A0FFFFFF tr:A0FFFFFF bl:A0FFFFFF br:A0FFFFFF";
    const std::string red = "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000";
    const struct
    {
        float level;
        const std::string& colours;
    } rows[] = {{0.0f, normal}, {0.5f, normal}, {0.99f, normal}, {1.0f, red}, {1.3f, red}, {0.7f, normal}, {1.0f, red}};
    for (const auto& row : rows)
    {
        gauge->SetLevel(row.level);
        EXPECT_TRUE(gauge->IsActive()) << "the first level shows the gauge";
        EXPECT_TRUE(UISystem::FindWindow("Distortion")->isVisible());
        const CEGUI::URect area = black->getArea();
        const float shown = std::min(row.level, 1.0f);  // past full, the cover stays at the edge
        EXPECT_NEAR(area.d_min.d_x.d_scale, laidOut.d_min.d_x.d_scale + width * shown, 1e-5f) << row.level;
        EXPECT_FLOAT_EQ(area.d_max.d_x.d_scale, laidOut.d_max.d_x.d_scale) << "the right edge stays";
        EXPECT_EQ(std::string(label->getProperty("TextColours").c_str()), row.colours) << row.level;
    }
    // At full pull the cover's left edge reaches the gauge's right edge.
    gauge->SetLevel(1.0f);
    EXPECT_NEAR(black->getArea().d_min.d_x.d_scale, laidOut.d_max.d_x.d_scale, 1e-5f);
}
