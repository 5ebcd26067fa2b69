// The galaxy map's mission line on a wide window: the game's window (under
// Xvfb) made 16:9 by the X server, the next scene's camera is made on it and
// every screen fits itself to that aspect; the line is then 0.75 of its
// layout's width, centred.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreRenderWindow.h>

#include <algorithm>
#include <cmath>

#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "screens/UIGalaxyView.h"
#include "support/FlightWindow.h"
#include "support/InputTestDevices.h"
#include "ui/UISystem.h"
#include "world/SceneCameraWorld.h"
#include "world/SceneSystem.h"

TEST(UIGalaxyViewWide, OnASixteenByNineWindowTheMissionLineIsThreeQuartersOfItsWidth)
{
    FlightWindow flight;
    Ogre::RenderWindow* window = GraphicsSystem::Get()->GetRenderWindow();
    ASSERT_NE(window, nullptr);
    CEGUI::Window* text = UISystem::Get()->GetScreen<UIGalaxyView>()->GetActiveMissionText();
    ASSERT_NE(text, nullptr);
    // The line's width in the layout, from the window it was fitted to.
    const float before = static_cast<float>(window->getWidth()) / static_cast<float>(window->getHeight());
    const float layout = text->getWidth().d_scale / std::clamp((4.0f / 3.0f) / before, 0.7f, 1.5f);
    ASSERT_GT(std::abs(before - 16.0f / 9.0f), 0.1f) << "the window starts of another shape";

    ResizeGameWindow(1024, 576);
    window->windowMovedOrResized();
    ASSERT_EQ(window->getWidth(), 1024u);
    ASSERT_EQ(window->getHeight(), 576u);
    // The player enters the next scene: its camera is made on the window.
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    SceneCameraWorld::OnSceneDeactivated();
    SceneCameraWorld::OnSceneActivated(scene);
    EXPECT_NEAR(CameraSystem::Get()->GetCameraAspectRatio(), 16.0f / 9.0f, 1e-3f);
    EXPECT_NEAR(text->getWidth().d_scale, layout * 0.75f, 1e-4f);
    EXPECT_NEAR(text->getXPosition().d_scale, (1.0f - layout * 0.75f) / 2, 1e-4f);
}
