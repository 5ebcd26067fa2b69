// The main menu closing over a place in the game's window (Xvfb, the game's
// layouts): over a place still loading its assets the screen stays dark
// until the load is done and then clears; over a place being left for
// another the screen stays black for the switch; over a loaded place the
// menu's fade goes at once. The persons' shared brightness is plain while
// the menu is up and the place's own again once it closes.
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreGpuProgramManager.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSubEntity.h>
#include <OgreViewport.h>

#include "render/GraphicsSystem.h"
#include "screens/MenuTestWindow.h"
#include "screens/UIMainMenu.h"
#include "core/UIScreenType.h"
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

// While the menu is up its character is lit at plain brightness whatever the
// place asks for persons; closing gives the place its own back. The turning
// station starts with its damage and light parameters at zero.
TEST(UIMainMenuBackdrop, TheMenuLightsPersonsPlainlyAndClosingGivesThePlaceItsBrightnessBack)
{
    menutest::MenuWindow window;
    const Ogre::GpuSharedParametersPtr shared =
        Ogre::GpuProgramManager::getSingleton().getSharedParameters("LightSharedParams");
    ASSERT_TRUE(shared);
    const auto personBrightness = [&] {
        return shared->getFloatPointer(shared->getConstantDefinition("fPersonBrightnessMult").physicalIndex)[0];
    };
    Stellar place;
    place.SetName("Velmora");
    place.SetActive(true);
    place.SetSceneManager(GraphicsSystem::Get()->CreateSceneManager("MenuBrightnessPlace"));
    SceneSystem::Get()->SetCurrentScene(&place);
    SceneCameraWorld::OnSceneActivated(&place);
    place.SetPersonBrightnessMult(0.4f);
    ASSERT_FLOAT_EQ(personBrightness(), 0.4f);

    ASSERT_TRUE(window.Open()->IsActive());
    EXPECT_FLOAT_EQ(personBrightness(), 1.0f);
    // Overlays (the developer console) show over the menu, not in the backdrop.
    Ogre::RenderWindow* screen = GraphicsSystem::Get()->GetRenderWindow();
    ASSERT_EQ(screen->getNumViewports(), 2u);
    for (unsigned short i = 0; i < 2; ++i)
        EXPECT_EQ(screen->getViewport(i)->getOverlaysEnabled(), screen->getViewport(i)->getZOrder() == 1);
    Ogre::SceneManager* background = Ogre::Root::getSingleton().getSceneManager("UIMainMenu Background Scene Manager");
    ASSERT_TRUE(background->hasEntity("space station"));
    Ogre::Entity* station = background->getEntity("space station");
    ASSERT_GT(station->getNumSubEntities(), 0u);
    for (unsigned i = 0; i < station->getNumSubEntities(); ++i)
        for (size_t index = 51; index <= 59; ++index)
        {
            SCOPED_TRACE(index);
            ASSERT_TRUE(station->getSubEntity(i)->hasCustomParameter(index));
            EXPECT_EQ(station->getSubEntity(i)->getCustomParameter(index), Ogre::Vector4::ZERO);
        }

    UISystem::Get()->SetScreenActive(UIScreen_MainMenu, false, true);
    UISystem::Get()->PostRender();
    EXPECT_FALSE(window.Menu()->IsBackdropUp());
    EXPECT_FLOAT_EQ(personBrightness(), 0.4f);

    SceneCameraWorld::OnSceneDeactivated();
    SceneSystem::Get()->SetCurrentScene(nullptr);
    GraphicsSystem::Get()->DestroySceneManager(place.GetSceneManager());
    place.SetSceneManager(nullptr);
}

// A new window shape lays the menu out again: the menu and the screens that
// stand beside it share the largest centred box of the menu's shape, and the
// help, drawn over the whole backdrop, takes the backdrop's shape.
TEST(UIMainMenuBackdrop, ANewWindowShapeMovesTheMenusScreensAndFitsTheHelpToTheBackdrop)
{
    menutest::MenuWindow window;
    UIScreen* help = UISystem::Get()->GetScreen(UIScreen_Help);
    CEGUI::Window* close = UISystem::FindWindow("Help/CloseButton");
    ASSERT_NE(close, nullptr);
    help->FitToAspectRatio(4.0f / 3.0f);
    const float laidOut = close->getWidth().d_scale;
    help->FitToAspectRatio(3.0f);
    UIMainMenu* menu = window.Open();
    menu->UpdateLayout(1600.0f, 900.0f);
    for (int type : {UIScreen_Load, UIScreen_Save, UIScreen_Graphics, UIScreen_Sound, UIScreen_Difficulty,
                     UIScreen_ControlSelect, UIScreen_ControlEdit, UIScreen_CharGen})
    {
        SCOPED_TRACE(type);
        const CEGUI::URect area = UISystem::Get()->GetScreen(type)->GetWindow()->getArea();
        EXPECT_NEAR(area.d_min.d_x.d_scale, 0.11328f, 1e-4f);
        EXPECT_NEAR(area.d_max.d_x.d_scale, 0.11328f + 0.77344f, 1e-4f);
        EXPECT_NEAR(area.d_min.d_y.d_scale, 0.0f, 1e-4f);
        EXPECT_NEAR(area.d_max.d_y.d_scale, 1.0f, 1e-4f);
    }
    const Ogre::RenderWindow* render = GraphicsSystem::Get()->GetRenderWindow();
    ASSERT_NE(render, nullptr);
    const float backdrop = static_cast<float>(render->getWidth()) / static_cast<float>(render->getHeight());
    EXPECT_NEAR(close->getWidth().d_scale, laidOut * (4.0f / 3.0f) / backdrop, 1e-5f);
}
