// A holo screen in the game's window (under Xvfb): the screen hung above its
// prop is empty until its first frame draws the slide of its description,
// an image of the game's holo atlas.
#include <gtest/gtest.h>

#include <OgreSceneNode.h>

#include "render/CameraSystem.h"
#include "support/TestSupport.h"
#include "world/HoloScreen.h"
#include "world/HoloScreenDirectory.h"
#include "world/SceneCameraWorld.h"
#include "world/SceneWorld.h"
#include "world/StationRooms.h"
#include "world/StationWindow.h"

namespace
{
// The prop stands at 0 3 0 and the 4 by 2 screen hangs 2 above it.
const Ogre::Vector3 kPropAt(0.0f, 3.0f, 0.0f);
const Ogre::Vector3 kScreenMiddle(0.0f, 5.0f, 0.0f);

// The lit pixels of the window inside the screen's rectangle, as a part
// of it.
float LitPart(const scenetest::StationWindow& view)
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    const Ogre::Camera* camera = CameraSystem::Get()->GetCamera();
    EXPECT_TRUE(view.Project(kScreenMiddle + Ogre::Vector3(-2.0f, 1.0f, 0.0f), left, top, camera));
    EXPECT_TRUE(view.Project(kScreenMiddle + Ogre::Vector3(2.0f, -1.0f, 0.0f), right, bottom, camera));
    int lit = 0;
    for (int y = top + 2; y < bottom - 2; ++y)
        for (int x = left + 2; x < right - 2; ++x)
        {
            const Ogre::ColourValue p = view.window.Pixel(x, y);
            lit += p.r + p.g + p.b > 0.1f;
        }
    return float(lit) / float(std::max(1, (right - left - 4) * (bottom - top - 4)));
}
}

TEST(HoloScreenWindowTest, TheFirstFrameDrawsTheSlideOnTheScreen)
{
    scenetest::StationWindow view;
    TempDir files;
    HoloScreenDirectory::Destroy();
    HoloScreenDirectory::Create()->LoadHoloScreens(files.Write(
        "holo_screen.xml",
        "<holo_screens><holo_screen><ID>Sign</ID><atlas>holo_screen_images</atlas>"
        "<screen_position>0 2 0</screen_position><screen_size>4 2</screen_size><sec_full_cycle>10</sec_full_cycle>"
        "<data><image>planet_icy</image><time_start>0</time_start><sec_length>10</sec_length><x>0</x><y>0</y>"
        "<width>4</width><height>2</height></data></holo_screen></holo_screens>"));
    // The holo screens show what the game's camera sees.
    SceneCameraWorld::OnSceneActivating(&view.station);
    ASSERT_NE(CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic), nullptr);
    Ogre::SceneNode* camera = CameraSystem::Get()->GetCameraNode();
    camera->setPosition(kScreenMiddle + Ogre::Vector3(0.0f, 0.0f, 8.0f));
    camera->lookAt(kScreenMiddle, Ogre::Node::TS_WORLD);

    HoloScreen screen;
    std::string prop = scenetest::Prop("StationHoloProjector.mesh", kPropAt, false, "holo_screen");
    prop.insert(prop.size() - std::string("</holo_screen>").size(), "<holo_screen_desc>Sign</holo_screen_desc>");
    screen.LoadXML(scenetest::Parse(prop));
    screen.CreateGraphics(&view.station, true);
    ASSERT_NE(screen.GetScreenRenderable(), nullptr);

    view.window.Render(2);
    EXPECT_LT(LitPart(view), 0.02f) << "an empty screen";
    screen.Update(1.0f);
    view.window.Render(2);
    EXPECT_GT(LitPart(view), 0.5f) << "the slide's image";

    screen.RemoveFromScene(&view.station, false, true);
    SceneCameraWorld::OnSceneDeactivated();
    HoloScreenDirectory::Destroy();
}
