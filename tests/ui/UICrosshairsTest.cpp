// The crosshairs of a ship in space on the game's layout, with the aim ray
// on the flight scene's real physics: the crosshairs follow the steering and
// the roll marker, and in aim mode name what the camera looks at.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include "combat/HealthData.h"
#include "objects/ObjectNames.h"
#include "strategy/FactionSystem.h"
#include "core/StringUtil.h"
#include "support/HudWorld.h"
#include "ui/UICrosshairs.h"

namespace
{
constexpr float kCrosshairsDt = 1.0f / 60.0f;

// Moves a ship and its actor.
void MoveTo(Ship* ship, const Ogre::Vector3& at)
{
    ship->SetPosition(at);
    PhysicsSystem::SetActorPosition(ship->Body().GetActor(), at);
}

class ShipCrosshairs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_stellar = m_world.MakeFlightScene("Velmora");
        m_ship = m_world.FlyPlayersShip(m_stellar);
        ASSERT_TRUE(m_ship);
        m_crosshairs = UISystem::FindWindow("Crosshairs/Crosshairs");
        m_marker = UISystem::FindWindow("Crosshairs/SteeringMarker");
        ASSERT_TRUE(m_crosshairs && m_marker);
        m_world.Frames(2, kCrosshairsDt);
    }

    // A ship of a template straight ahead of the camera at a distance.
    Ship* AddAhead(const char* templateName, float distance)
    {
        CameraSystem* cameras = CameraSystem::Get();
        return m_world.EnterShip(templateName, m_stellar,
                                 cameras->GetCameraPosition() + cameras->GetCameraDirection() * distance);
    }

    std::string Text(const char* path) const { return UISystem::FindWindow(path)->getText().c_str(); }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_ship = nullptr;
    CEGUI::Window* m_crosshairs = nullptr;
    CEGUI::Window* m_marker = nullptr;
};
}

TEST_F(ShipCrosshairs, TheyFollowTheSteeringAndTheRollMarker)
{
    Engine* engine = m_ship->GetEngine();
    m_ship->Body().SetVelocity(engine->GetMaxSpeed());
    EXPECT_TRUE(UISystem::FindWindow("Crosshairs")->isVisible()) << "shown in a ship in space";
    EXPECT_FALSE(UISystem::FindWindow("Crosshairs/Brackets")->isVisible()) << "no aim mode";

    // Hard left and up: the crosshairs sit at the left and top of the space
    // they have.
    engine->ApplyControl(Flight_Left, 100.0f);
    engine->ApplyControl(Flight_Up, 100.0f);
    m_world.Frames(1, kCrosshairsDt);
    const float w = m_crosshairs->getWidth().d_scale, h = m_crosshairs->getHeight().d_scale;
    EXPECT_NEAR(m_crosshairs->getXPosition().d_scale, -(1.0f - w) / 2.0f, 1e-5f);
    EXPECT_NEAR(m_crosshairs->getYPosition().d_scale, -(1.0f - h) / 2.0f, 1e-5f);
    engine->ApplyControl(Flight_Right, 100.0f);
    m_world.Frames(1, kCrosshairsDt);
    EXPECT_NEAR(m_crosshairs->getXPosition().d_scale, (1.0f - w) / 2.0f, 1e-5f);

    const struct
    {
        int command;
        float amount;
        const char* image;
    } rolls[] = {{Flight_CounterClockwise, 0.6f, "TaharezLook/SteeringMarker10ccw"},
                 {Flight_CounterClockwise, 0.61f, "TaharezLook/SteeringMarker20ccw"},
                 {Flight_CounterClockwise, 0.1f, "TaharezLook/SteeringMarker"},
                 {Flight_Clockwise, 0.3f, "TaharezLook/SteeringMarker10cw"},
                 {Flight_Clockwise, 0.6f, "TaharezLook/SteeringMarker20cw"}};
    for (const auto& roll : rolls)
    {
        engine->ApplyControlSmoothed(roll.amount, kCrosshairsDt, roll.command);
        m_world.Frames(1, kCrosshairsDt);
        EXPECT_EQ(std::string(m_marker->getProperty("Image").c_str()), roll.image) << roll.amount;
    }
    EXPECT_EQ(m_world.Asserts(), 0);
}

TEST_F(ShipCrosshairs, AimModeNamesWhatTheCameraLooksAtAndColoursAnEnemyInReach)
{
    const std::string neutral = UISystem::GetRelationColours(Relation_Neutral);
    const std::string hostile = UISystem::GetRelationColours(Relation_Hostile);
    UISystem::Get()->SetScreenActive(UIScreen_Crosshairs, true, true, false);
    EXPECT_TRUE(UISystem::FindWindow("Crosshairs/Brackets")->isVisible());

    // Open space: the ray passes the player's own ship behind the camera's
    // aim and meets nothing.
    m_world.Frames(1, kCrosshairsDt);
    EXPECT_EQ(Text("Crosshairs/Brackets/DistanceText"), "");
    EXPECT_EQ(Text("Crosshairs/Brackets/HealthText"), "");
    EXPECT_FALSE(UISystem::FindWindow("Crosshairs/Brackets/AimBracketLeft/Meter/Percent")->isVisible());
    CEGUI::Window* healthMeter = UISystem::FindWindow("Crosshairs/Brackets/AimBracketRight/Meter/Percent");
    EXPECT_TRUE(healthMeter->isVisible());
    EXPECT_EQ(healthMeter->getHeight().d_scale, 1.0f);
    EXPECT_EQ(ToLower(m_crosshairs->getProperty("ImageColours").c_str()), neutral);

    // A pirate beyond the beam's reach: named, but the colour stays.
    Ship* pirate = AddAhead("fighter", 5000.0f);
    ASSERT_TRUE(pirate);
    m_world.Frames(1, kCrosshairsDt);
    EXPECT_EQ(Text("Crosshairs/Brackets/NameText"), GetMobileName(pirate));
    EXPECT_NE(Text("Crosshairs/Brackets/DistanceText"), "");
    EXPECT_EQ(Text("Crosshairs/Brackets/HealthText"), "100%");
    EXPECT_FALSE(healthMeter->isVisible()) << "full health hides the health meter's cut";
    EXPECT_EQ(ToLower(m_crosshairs->getProperty("ImageColours").c_str()), neutral);

    // Close by, it turns the crosshairs to the enemy colour, until it dies.
    CameraSystem* cameras = CameraSystem::Get();
    MoveTo(pirate, cameras->GetCameraPosition() + cameras->GetCameraDirection() * 300.0f);
    m_world.Frames(1, kCrosshairsDt);
    EXPECT_EQ(ToLower(m_crosshairs->getProperty("ImageColours").c_str()), hostile);
    pirate->GetHealthData()->m_health = 0.0f;
    m_world.Frames(1, kCrosshairsDt);
    EXPECT_EQ(ToLower(m_crosshairs->getProperty("ImageColours").c_str()), neutral);

    // The aim leaves it: the name stays half a second, then fades in one.
    MoveTo(pirate, cameras->GetCameraPosition() + Ogre::Vector3(5000.0f, 0.0f, 0.0f));
    CEGUI::Window* name = UISystem::FindWindow("Crosshairs/Brackets/NameText/Frame");
    const struct
    {
        float after;
        bool visible;
        float alpha;
    } fade[] = {{0.25f, true, 1.0f}, {0.5f, true, 1.0f}, {1.0f, true, 0.5f}, {1.75f, false, 0.0f}};
    float now = 0.0f;
    for (const auto& step : fade)
    {
        m_world.Frames(1, step.after - now);
        now = step.after;
        EXPECT_EQ(name->isEffectiveVisible(), step.visible) << step.after;
        if (step.visible)
        {
            EXPECT_NEAR(name->getAlpha(), step.alpha, 1e-3f) << step.after;
        }
    }
    EXPECT_EQ(m_world.Asserts(), 0);
}
