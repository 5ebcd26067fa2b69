// The main menu closing over a place in the game's window (Xvfb, the game's
// layouts): over a place still loading its assets the screen stays dark
// until the load is done and then clears; over a place being left for
// another the screen stays black for the switch; over a loaded place the
// menu's fade goes at once.
#include <gtest/gtest.h>

#include "render/GraphicsSystem.h"
#include "screens/MenuTestWindow.h"
#include "screens/UIMainMenu.h"
#include "ui/UISystem.h"
#include "world/SceneCameraWorld.h"
#include "world/ScenePreload.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

TEST(UIMainMenuBackdrop, ClosedOverAPlaceStillLoadingTheScreenStaysDarkUntilTheLoadIsDone)
{
    menutest::MenuWindow window;
    UISystem* ui = UISystem::Get();
    const struct
    {
        const char* what;
        bool loading;
        bool leaving;
    } cases[] = {{"a place still loading", true, false},
                 {"a loaded place", false, false},
                 {"a place being left for a new game", false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Stellar place;
        place.SetName("Velmora");
        place.SetActive(true);
        place.SetSceneManager(GraphicsSystem::Get()->CreateSceneManager("MenuBackdropPlace"));
        SceneSystem::Get()->SetCurrentScene(&place);
        SceneCameraWorld::OnSceneActivated(&place);

        // A game loaded from the menu: its place comes in from black while
        // the menu still shows, and the fade runs out behind the menu.
        ASSERT_TRUE(window.Open()->IsActive());
        place.Preload().SetPreloading(c.loading);
        ui->StartFadeIn(SceneSystem::kFadeInSeconds, Ogre::ColourValue::Black);
        menutest::MenuWindow::Frames(20, 0.25f);
        if (c.leaving)
        {
            // Start on the character-creation screen: the screen went black
            // and the game asked to leave the place, under the menu.
            ui->StartFadeOut(Ogre::ColourValue::Black, 0.5f);
            menutest::MenuWindow::Frames(4, 0.25f);
            ASSERT_TRUE(ui->IsFadedOut());
            SceneSystem::Get()->RequestDeactivateCurrentScene();
        }
        ui->SetScreenActive(UIScreen_MainMenu, false, true);
        EXPECT_FALSE(window.Menu()->IsActive());
        ui->PostRender();

        if (c.leaving)
        {
            // The switch runs behind the black screen: cleared, the game
            // would play on in the place it asked to leave, never switching.
            menutest::MenuWindow::Frames(8, 0.25f);
            EXPECT_TRUE(ui->IsFadedOut()) << "the place is being left";
            SceneSystem::Get()->ProcessSceneRequests();
            EXPECT_EQ(SceneSystem::Get()->GetCurrentScene(), nullptr) << "the place was left";
            GraphicsSystem::Get()->DestroySceneManager(place.GetSceneManager());
            place.SetSceneManager(nullptr);
            ui->ClearFade();
            continue;
        }
        if (c.loading)
        {
            EXPECT_TRUE(ui->IsFadedOut()) << "the menu closed";
            menutest::MenuWindow::Frames(8, 0.25f);
            EXPECT_TRUE(ui->IsFadedOut()) << "the place is loading";
            place.Preload().SetPreloading(false);
            menutest::MenuWindow::Frames(2, 0.25f);
            EXPECT_GT(ui->GetFadeAlpha(), 0.9f) << "clearing from dark";
            menutest::MenuWindow::Frames(16, 0.25f);
        }
        EXPECT_FALSE(ui->IsFading());
        EXPECT_FLOAT_EQ(ui->GetFadeAlpha(), 0.0f);

        SceneCameraWorld::OnSceneDeactivated();
        SceneSystem::Get()->SetCurrentScene(nullptr);
        GraphicsSystem::Get()->DestroySceneManager(place.GetSceneManager());
        place.SetSceneManager(nullptr);
    }
}
