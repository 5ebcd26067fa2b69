// A floaty light set in the game's window (under Xvfb): its orb glows in
// its colour where its path begins and is drawn farther along the path as
// the frames move it.
#include <gtest/gtest.h>

#include "world/FloatyLightSet.h"
#include "world/SceneWorld.h"
#include "world/StationWindow.h"

namespace
{
// One orange orb going from 6 left to 6 right of the set's place and back,
// 2 s a leg, 20 in front of the camera.
const char* const kFloatyLightWindowSet = "<floaty_light_set><position>0 0 -20</position><length>30</length>"
                                          "<floaty_light><point>-6 0 0</point><point>6 0 0</point>"
                                          "<sec_per_point>2</sec_per_point><colour>1 0.5 0 1</colour></floaty_light>"
                                          "</floaty_light_set>";
const Ogre::Vector3 kStart(-6.0f, 0.0f, -20.0f);
const Ogre::Vector3 kTurn(6.0f, 0.0f, -20.0f);

// Whether the window shows the orb's orange at a world point.
bool Orange(const scenetest::StationWindow& view, const Ogre::Vector3& at)
{
    int x = 0;
    int y = 0;
    EXPECT_TRUE(view.Project(at, x, y));
    const Ogre::ColourValue p = view.window.Pixel(x, y);
    return p.r > 0.8f && p.g > 0.3f && p.b < 0.3f;
}
}

TEST(FloatyLightWindowTest, TheOrbGlowsInItsColourAndMovesAlongItsPath)
{
    scenetest::StationWindow view;
    view.window.Render(2);
    EXPECT_FALSE(Orange(view, kStart));

    FloatyLightSet set;
    set.LoadXML(scenetest::Parse(kFloatyLightWindowSet));
    set.Activate(&view.station);
    view.window.Render(1);
    EXPECT_TRUE(Orange(view, kStart)) << "the orb at the start of its path";
    EXPECT_FALSE(Orange(view, kTurn));

    // Half the cycle later the orb is at the far end of the path.
    set.Update(2.0f);
    view.window.Render(1);
    EXPECT_TRUE(Orange(view, kTurn)) << "the orb at the turn of its path";
    set.Deactivate();
}
