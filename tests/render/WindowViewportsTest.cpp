// The game window's viewports (under Xvfb): whoever takes the window removes
// every viewport on it, and a screen that drew through one of them forgets
// it, so that closing later it leaves the new one alone.
#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreRenderWindow.h>
#include <OgreViewport.h>

#include <cstdlib>

#include "render/CameraSystem.h"
#include "screens/GalaxyView3D.h"
#include "screens/UIGalaxyView.h"
#include "support/GameWindow.h"
#include "ui/UISystem.h"

TEST(WindowViewports, TheGalaxyMapLeavingAfterTheLoadingScreenCameLeavesItDrawn)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    GameWindow gameWindow;
    Ogre::RenderWindow* window = gameWindow.Window();
    GalaxyView3D& map = UISystem::Get()->GetScreen<UIGalaxyView>()->GetGalaxyView3D();
    map.CreateScene();
    map.CreateCamera();
    map.CreateViewport();
    ASSERT_NE(map.GetViewport(), nullptr);
    ASSERT_EQ(window->getNumViewports(), 1u);

    // The loading screen takes the window while the map is still up.
    CameraSystem* cameras = CameraSystem::Get();
    cameras->ShowLoadScreen();
    ASSERT_NE(cameras->GetCamera(), nullptr);
    ASSERT_EQ(window->getNumViewports(), 1u);
    EXPECT_EQ(map.GetViewport(), nullptr) << "the map's viewport went with the others";

    // The map goes: the loading screen is still what the window shows.
    map.DestroyViewport();
    ASSERT_EQ(window->getNumViewports(), 1u);
    EXPECT_EQ(window->getViewport(0)->getCamera(), cameras->GetCamera());
    gameWindow.Render(1);

    cameras->HideLoadScreen();
    map.DestroyCamera();
    map.DestroySceneManager();
}
