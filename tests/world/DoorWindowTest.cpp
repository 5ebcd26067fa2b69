// A station door in the game's window (under Xvfb): its panels slide apart
// on screen as its "open" animation runs, until the black behind the
// doorway shows through almost all of its width, and slide back shut.
#include <gtest/gtest.h>

#include "world/Door.h"
#include "world/SceneWorld.h"
#include "world/StationRooms.h"
#include "world/StationWindow.h"

namespace
{
// The door stands in the plane x = 0, 8 wide along z and 6 high; the
// camera looks at its middle from 10 in front.
const Ogre::Vector3 kDoorMiddle(0.0f, 3.0f, 0.0f);
constexpr float kHalfWidth = 4.0f;

// The part of the door's width, along the row through its middle, where the
// black behind the doorway shows.
float OpenPart(const scenetest::StationWindow& view)
{
    int left = 0;
    int right = 0;
    int y = 0;
    int unused = 0;
    EXPECT_TRUE(view.Project(kDoorMiddle + Ogre::Vector3(0, 0, kHalfWidth), left, y));
    EXPECT_TRUE(view.Project(kDoorMiddle - Ogre::Vector3(0, 0, kHalfWidth), right, unused));
    int dark = 0;
    for (int x = left + 2; x < right - 2; ++x)
    {
        const Ogre::ColourValue p = view.window.Pixel(x, y);
        dark += p.r + p.g + p.b < 0.05f;
    }
    return float(dark) / float(std::max(1, right - left - 4));
}
}

TEST(DoorWindowTest, ThePanelsSlideApartOnScreenAndBackShut)
{
    scenetest::StationWindow view;
    view.window.Scene()->setAmbientLight(Ogre::ColourValue::White);
    Door door;
    door.LoadXML(scenetest::Parse(scenetest::Prop("StationDoor.mesh", Ogre::Vector3::ZERO, false, "door")));
    door.CreateGraphics(&view.station, true);
    ASSERT_NE(door.GetEntity(), nullptr);
    view.Look(Ogre::Vector3(10.0f, 3.0f, 0.0f), kDoorMiddle);

    // Seconds of opening (negative: closing) and the open part of the
    // doorway then: the panels slide 3.8 of their 4 each in 1.332 s.
    struct Step
    {
        float seconds;
        int state;
        float openPart;
    };
    const Step steps[] = {
        {0.0f, DoorState_Closed, 0.0f},      {0.666f, DoorState_Moving, 0.475f}, {0.666f, DoorState_Open, 0.95f},
        {-0.666f, DoorState_Moving, 0.475f}, {-0.666f, DoorState_Closed, 0.0f},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(door.Animate(step.seconds), step.state) << step.seconds;
        view.window.Render(2);
        EXPECT_NEAR(OpenPart(view), step.openPart, 0.04f) << "after " << step.seconds << " s";
    }
    door.RemoveFromScene(&view.station, false, true);
}
