// The game's window takes a new size (under Xvfb): the game camera is made
// again for the new shape, the mouse reaches the whole new window and the
// interface lays itself out for the new display size.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreRenderWindow.h>
#include <OgreWindowEventUtilities.h>
#include <OIS.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "input/InputSystem.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "support/GameWindow.h"
#include "world/Landscape.h"
#include "world/SceneCameraWorld.h"
#include "world/SceneSystem.h"

namespace
{
// The window is given a new size from outside, as a player's window manager
// gives it; the game hears of it through the window's events.
bool ResizeWindow(Ogre::RenderWindow* window, unsigned width, unsigned height)
{
    Display* display = nullptr;
    Window handle = 0;
    window->getCustomAttribute("XDISPLAY", &display);
    window->getCustomAttribute("WINDOW", &handle);
    if (!display || !handle)
        return false;
    XResizeWindow(display, handle, width, height);
    XFlush(display);
    for (int i = 0; i < 200; ++i)
    {
        OgreBites::WindowEventUtilities::messagePump();
        if (window->getWidth() == width && window->getHeight() == height)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
}

TEST(WindowResize, TheCameraTheMouseAndTheInterfaceTakeTheNewShape)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    GameWindow gameWindow;
    InputSystem::Get()->Init();
    Landscape scene;
    scene.SetName("Velmora");
    scene.SetSceneManager(gameWindow.Scene());
    scene.SetActive(true);
    SceneSystem::Get()->SetCurrentScene(&scene);
    CameraSystem* cameras = CameraSystem::Get();
    cameras->SetWatchedMID(0);
    TestSystems::FinishStartUp();
    SceneCameraWorld::OnSceneActivated(&scene);
    ASSERT_NE(cameras->GetCamera(), nullptr);
    Ogre::RenderWindow* window = gameWindow.Window();

    // Twice as wide as high, then the other way round.
    for (const auto& size : {std::make_pair(640u, 320u), std::make_pair(300u, 600u)})
    {
        ASSERT_TRUE(ResizeWindow(window, size.first, size.second)) << size.first << " x " << size.second;
        // The pump told the game; the camera's picture has the window's shape.
        ASSERT_NE(cameras->GetCamera(), nullptr);
        EXPECT_NEAR(cameras->GetCamera()->getAspectRatio(), float(size.first) / float(size.second), 0.01f);
        const CEGUI::Sizef display = CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
        EXPECT_EQ(display.d_width, float(size.first));
        EXPECT_EQ(display.d_height, float(size.second));
        const OIS::MouseState& mouse = InputSystem::Get()->GetMouse()->getMouseState();
        EXPECT_EQ(mouse.width, int(size.first));
        EXPECT_EQ(mouse.height, int(size.second));
    }

    SceneCameraWorld::OnSceneDeactivated();
    scene.SetSceneManager(nullptr);
    SceneSystem::Get()->SetCurrentScene(nullptr);
}
