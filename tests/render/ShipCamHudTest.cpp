// The ship camera and the screen on the game's layout: hung on the player's
// ship in a star system it closes the person's panels, unless the flight
// instructor is teaching, whose conversation must stay open; and the fade
// window slows its turns.
#include <gtest/gtest.h>

#include <string>

#include <CEGUI/CEGUI.h>

#include "core/UIScreenType.h"
#include "render/CameraSystem.h"
#include "render/ShipCam.h"
#include "story/TutorialSystem.h"
#include "support/HudWorld.h"

TEST(ShipCamHud, AttachingToTheShipClosesTheConversationUnlessTheFlightInstructorTeaches)
{
    HudWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora");
    Ship* ship = world.FlyPlayersShip(stellar);
    ASSERT_TRUE(ship);
    UISystem* ui = UISystem::Get();
    TutorialSystem* tutorial = TutorialSystem::Get();
    const struct
    {
        const char* what;
        MID instructor;
        bool stays;
    } cases[] = {
        {"no flight instruction", 0, false},
        {"the flight instructor teaches", ship->GetMID() + 100, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        tutorial->SetInstructorShipMID(c.instructor);
        ui->SetScreenActive(UIScreen_Communicate, true, true, false);
        ASSERT_TRUE(ui->IsScreenActive(UIScreen_Communicate));
        CameraSystem::Get()->AttachCameraToWatched();
        EXPECT_EQ(CameraSystem::Get()->GetCurrentOperator()->GetType(), CameraOperator_Ship);
        EXPECT_EQ(ui->IsScreenActive(UIScreen_Communicate), c.stays);
        // The ship's own HUD is up either way.
        EXPECT_TRUE(ui->IsScreenActive(UIScreen_SpeedMeter));
        ui->SetScreenActive(UIScreen_Communicate, false, true);
    }
    tutorial->SetInstructorShipMID(0);
}

// The free look of the developer's detach takes the ship's HUD down; the
// camera's reattachment brings it back.
TEST(ShipCamHud, TheFreeLookHidesTheShipsHud)
{
    HudWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora");
    Ship* ship = world.FlyPlayersShip(stellar);
    ASSERT_TRUE(ship);
    UISystem* ui = UISystem::Get();
    CameraSystem::Get()->AttachCameraToWatched();
    auto* cam = static_cast<ShipCam*>(CameraSystem::Get()->GetCurrentOperator());
    ASSERT_EQ(cam->GetType(), CameraOperator_Ship);
    ASSERT_TRUE(ui->IsScreenActive(UIScreen_SpeedMeter));
    cam->DetachMode(ship->GetMID());
    EXPECT_FALSE(ui->IsScreenActive(UIScreen_SpeedMeter));
    cam->SetTarget(ship->GetMID());
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_SpeedMeter));
}

// The player's turns and the camera's own turns slow down as the screen
// fades and stop once it is black.
TEST(ShipCamHud, TheFadeWindowSlowsTheCamerasTurns)
{
    HudWorld world;
    Ship* ship = world.FlyPlayersShip(world.MakeFlightScene("Velmora"));
    ASSERT_TRUE(ship);
    auto* cam = static_cast<ShipCam*>(CameraSystem::Get()->GetCurrentOperator());
    ASSERT_EQ(cam->GetType(), CameraOperator_Ship);
    CEGUI::Window* fade = UISystem::FindWindow("Fade");
    ASSERT_TRUE(fade);
    const struct
    {
        bool visible;
        float alpha;
        float turned;
    } cases[] = {{false, 0.5f, 10.0f}, {true, 0.0f, 10.0f}, {true, 0.5f, 5.0f}, {true, 1.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.visible ? "shown" : "hidden") + " at " + std::to_string(c.alpha));
        fade->setVisible(c.visible);
        fade->setAlpha(c.alpha);
        cam->AddRotation(-cam->GetHeading(), 0.0f);
        cam->Move(CameraMove_Left, 1.0f, 10.0f);
        EXPECT_NEAR(cam->GetHeading(), c.turned, 1e-4f);
    }
    fade->setVisible(false);
}
