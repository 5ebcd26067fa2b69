// The nightmare's view in the game's window (under Xvfb): the real
// compositor draws its veins over an empty room, and as the camera turns the
// scene script, the compositor's listener, scrolls them: the same turn draws
// the same picture, another turn another one.
#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/CameraSystem.h"
#include "story/VevudavSceneScript.h"
#include "support/TestSupport.h"
#include "world/SceneCameraWorld.h"
#include "world/StationWindow.h"

namespace
{
// The window's middle, as grey levels, after frames with the camera turned
// to the yaw.
std::vector<float> ViewAt(scenetest::StationWindow& view, float yaw)
{
    CameraSystem::Get()->GetCameraNode()->setOrientation(Ogre::Quaternion(Ogre::Degree(yaw), Ogre::Vector3::UNIT_Y));
    view.window.Render(2);
    std::vector<float> levels;
    const int w = view.window.Width();
    const int h = view.window.Height();
    for (int y = h / 3; y < 2 * h / 3; y += 4)
        for (int x = w / 3; x < 2 * w / 3; x += 4)
        {
            const Ogre::ColourValue pixel = view.window.Pixel(x, y);
            levels.push_back(pixel.r);
        }
    return levels;
}

float MeanDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    float sum = 0.0f;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        sum += std::fabs(a[i] - b[i]);
    return a.empty() ? 0.0f : sum / float(a.size());
}
}

TEST(NightmareWindow, TheNightmaresVeinsScrollAsTheCameraTurns)
{
    scenetest::StationWindow view;
    // The room runs the souls' script, which hears the nightmare's view.
    xmlp::ParseError error;
    view.station.Scene::LoadXML(xmlp::ParseDocument(
        "<station><name>Window Station</name><scene_script>Vevudav</scene_script></station>", error));
    ASSERT_TRUE(dynamic_cast<VevudavSceneScript*>(view.station.GetSceneScript()));
    SceneCameraWorld::OnSceneActivating(&view.station);
    ASSERT_NE(nullptr, CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic));
    ASSERT_NE(nullptr, CameraSystem::Get()->GetViewport());
    CameraSystem::Get()->EnableNightmareCompositor(true);

    const std::vector<float> ahead = ViewAt(view, 0.0f);
    ASSERT_FALSE(ahead.empty());
    // The veins show: the picture is not one flat colour.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (float level : ahead)
    {
        lowest = std::min(lowest, level);
        highest = std::max(highest, level);
    }
    EXPECT_GT(highest - lowest, 0.1f) << "no veins over the empty room";

    EXPECT_LT(MeanDifference(ahead, ViewAt(view, 0.0f)), 0.01f) << "the same turn, the same picture";
    // 10 degrees move the veins by a sixth of their tile: half the pattern's
    // period across.
    EXPECT_GT(MeanDifference(ahead, ViewAt(view, 10.0f)), 0.03f) << "the veins did not move with the turn";
    EXPECT_LT(MeanDifference(ahead, ViewAt(view, 0.0f)), 0.01f) << "turning back brings them back";

    CameraSystem::Get()->EnableNightmareCompositor(false);
    CameraSystem::Get()->DestroyCamera();
    SceneCameraWorld::OnSceneDeactivated();
    view.station.DeleteSceneScript();
}
