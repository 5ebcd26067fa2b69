// What the ship camera does to the HUD when it is hung on the player's ship
// in a star system, on the game's layout: the person's panels close, unless
// the flight instructor is teaching, whose conversation must stay open.
#include <gtest/gtest.h>

#include "core/UIScreenType.h"
#include "render/CameraSystem.h"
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
