// The main menu: its pages and their buttons, the new-game and quit
// questions, going back, and the web-link buttons.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "app/GameSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "input/InputSystem.h"
#include "screens/UIDialog.h"
#include "screens/UIMainMenu.h"
#include "story/IntroSystem.h"
#include "story/TutorialSystem.h"
#include "support/PersonHudWorld.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "support/TestSupport.h"
#include "support/UITestWorld.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"

namespace
{
// Looks up a window by its layout path. Only MainMenuClick checks the result for null; a path used
// anywhere else must name a window that is loaded.
CEGUI::Window* MainMenuWindow(const std::string& path)
{
    return UISystem::FindWindow(path);
}

// Fires the clicked event straight on the window, with no pointer or hit test, so a slot can be
// clicked while it is still sliding in and has no width. The assertion returns from this helper
// only; the calling test carries on after a failure.
void MainMenuClick(const std::string& path)
{
    CEGUI::Window* window = MainMenuWindow(path);
    ASSERT_NE(window, nullptr) << path;
    CEGUI::WindowEventArgs args(window);
    window->fireEvent(CEGUI::PushButton::EventClicked, args);
}

// Window names count from 1 while GetSlotAction counts from 0, so Slot(2) is "MainMenu/Button2"
// and holds the action at index 1.
std::string Slot(int number)
{
    return "MainMenu/Button" + std::to_string(number);
}

// The menu shown on a page, as the slide show's end (0) or the escape key
// (1) opens it.
UIMainMenu* OpenMenu(UITestWorld& world, int page)
{
    // The screen has to be active before a page is chosen, because a new visit starts on
    // Page_None.
    world.UI().SetScreenActive(UIScreen_MainMenu, true, true);
    auto* menu = world.UI().GetScreen<UIMainMenu>();
    menu->ShowMenuPage(page);
    return menu;
}

// Reads the question in the OK/Cancel dialog. Tests compare it with the text looked up by key, so
// rewording the text does not break them.
std::string DialogText()
{
    return MainMenuWindow("Dialog/OKCancel")->getText().c_str();
}
}

TEST(UIMainMenu, EachPageShowsItsButtonsAndFocusesTheSecondSlot)
{
    using M = UIMainMenu;
    const int none = M::Action_None;
    const struct
    {
        int page;
        // Expected action by zero-based slot. Action_None also means that the slot's button is
        // hidden.
        int actions[7];
        bool back;
        bool returnToGame;
    } cases[] = {
        {M::Page_Start,
         {none, M::Action_NewGame, M::Action_Load, M::Action_Help, M::Action_Options, M::Action_Credits,
          M::Action_Quit},
         false,
         false},
        {M::Page_InGame,
         {M::Action_NewGame, M::Action_Save, M::Action_Load, M::Action_Help, M::Action_Options, M::Action_Credits,
          M::Action_Quit},
         false,
         true},
        {M::Page_Options,
         {none, M::Action_Controls, M::Action_Graphics, M::Action_Sound, M::Action_Difficulty, none, none},
         true,
         false},
        {M::Page_Load, {none, none, none, none, none, none, none}, true, false},
    };
    for (const auto& c : cases)
    {
        // A fresh world for each page, so no slot state is carried over from the page before.
        UITestWorld world;
        UIMainMenu* menu = OpenMenu(world, c.page);
        for (int i = 0; i < 7; ++i)
        {
            EXPECT_EQ(menu->GetSlotAction(i), c.actions[i]) << "page " << c.page << " slot " << i + 1;
            EXPECT_EQ(MainMenuWindow(Slot(i + 1))->isVisible(), c.actions[i] != none)
                << "page " << c.page << " slot " << i + 1;
        }
        EXPECT_EQ(MainMenuWindow("MainMenu/BackButton")->isVisible(), c.back) << c.page;
        EXPECT_EQ(MainMenuWindow("MainMenu/ReturnToGameButton")->isVisible(), c.returnToGame) << c.page;
        // Relies on the order of the page constants: a page numbered above Page_Options is
        // expected to have no highlight bar.
        EXPECT_EQ(MainMenuWindow("MainMenu/Slider")->isVisible(), c.page <= M::Page_Options) << c.page;
        // The second slot takes the focus even on the load page, where it has no action and is
        // hidden.
        EXPECT_EQ(menu->GetFocusWindow(), MainMenuWindow(Slot(2))) << c.page;
        if (c.actions[1] != none)
        {
            // rfind with position 0 can match only at the start, so a result of 0 means the image
            // name begins with "main_menu/".
            EXPECT_EQ(
                std::string(MainMenuWindow(Slot(2) + "/Text2")->getProperty("Image").c_str()).rfind("main_menu/", 0),
                0u);
        }
    }
}

TEST(UIMainMenu, TheButtonsSlideInOneAfterAnother)
{
    UITestWorld world;
    // Taken before the menu opens, since switching to a page sets the slot widths to zero. The
    // width of slot 7 serves as the full width for all the slots compared below.
    const float full = MainMenuWindow(Slot(7))->getWidth().d_scale;
    OpenMenu(world, UIMainMenu::Page_Start);
    EXPECT_FLOAT_EQ(MainMenuWindow(Slot(2))->getWidth().d_scale, 0.0f) << "a page switch empties the slots";
    // 0.2 s is enough for slot 2 to start growing but ends before slot 3 may start at 0.24 s.
    world.Step(0.2f);
    EXPECT_GT(MainMenuWindow(Slot(2))->getWidth().d_scale, 0.0f);
    EXPECT_FLOAT_EQ(MainMenuWindow(Slot(3))->getWidth().d_scale, 0.0f) << "the next one starts 0.24 s later";
    // Brings the total to 2.2 s. At 0.24 s apart, slot 7 starts 5 * 0.24 = 1.2 s after slot 2,
    // which leaves it a second to finish.
    for (int i = 0; i < 10; ++i)
        world.Step(0.2f);
    // Starts at 2 because slot 1 has no action on the start page. Adding the pixel offset to the
    // scale makes the check fail if the slide leaves an offset behind.
    for (int i = 2; i <= 7; ++i)
        EXPECT_NEAR(MainMenuWindow(Slot(i))->getWidth().d_scale + MainMenuWindow(Slot(i))->getWidth().d_offset, full,
                    1e-5f)
            << i;
}

// The pointer coming onto a slot's button (which lights up) is logged with
// the slot's number.
TEST(UIMainMenu, ThePointerComingOntoAButtonIsLogged)
{
    UITestWorld world;
    OpenMenu(world, UIMainMenu::Page_Start);
    // The slots must have slid in first; until then they have no width for the pointer to hit.
    for (int i = 0; i < 10; ++i)
        world.Step(0.2f);
    // CEGUI takes the pointer position in screen pixels, so the target is the middle of the
    // button's outer rectangle on screen. On the start page slot 3 is the load button.
    const CEGUI::Rectf load = MainMenuWindow(Slot(3))->getUnclippedOuterRect().get();
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition((load.left() + load.right()) * 0.5f,
                                                                             (load.top() + load.bottom()) * 0.5f);
    const std::string log = world.LogText();
    EXPECT_NE(log.find("UIMainMenu: pointer on button 3"), std::string::npos) << log;
    EXPECT_EQ(log.find("UIMainMenu: pointer on button 4"), std::string::npos);
}

// The highlight bar centres on the button under the pointer, which shows its
// hover picture; off the buttons all pictures are normal again.
TEST(UIMainMenu, TheBarAndTheHoverPictureFollowThePointer)
{
    UITestWorld world;
    OpenMenu(world, UIMainMenu::Page_Start);
    for (int i = 0; i < 10; ++i)
        world.Step(0.2f);
    CEGUI::Window* slider = MainMenuWindow("MainMenu/Slider");
    // The picture is taken from the button's first child, so the order of the children in the
    // layout matters here.
    const auto pictureOf = [](int slot) {
        return std::string(MainMenuWindow(Slot(slot))->getChildAtIdx(0)->getProperty("Image").c_str());
    };
    const auto pointAt = [](float x, float y) {
        CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(x, y);
    };
    const std::pair<int, const char*> hovers[] = {{3, "main_menu/load_hover"}, {6, "main_menu/credits_hover"}};
    for (const auto& [slot, picture] : hovers)
    {
        SCOPED_TRACE(slot);
        CEGUI::Window* button = MainMenuWindow(Slot(slot));
        const CEGUI::Rectf area = button->getUnclippedOuterRect().get();
        pointAt((area.left() + area.right()) * 0.5f, (area.top() + area.bottom()) * 0.5f);
        // The menu gets one short update after the pointer moves, before the bar and the pictures
        // are checked.
        world.Step(0.02f);
        EXPECT_EQ(std::string(slider->getProperty("Image").c_str()), "main_menu/slider_hover");
        // Compares middles, not top edges, so the bar and the button may differ in height.
        EXPECT_NEAR(slider->getYPosition().d_scale + 0.5f * slider->getHeight().d_scale,
                    button->getYPosition().d_scale + 0.5f * button->getHeight().d_scale, 1e-5f)
            << "centred on the button";
        EXPECT_EQ(pictureOf(slot), picture);
        for (int other = 2; other <= 7; ++other)
        {
            if (other != slot)
            {
                EXPECT_NE(pictureOf(other).find("_normal"), std::string::npos) << other;
            }
        }
    }
    // One pixel in from the top left corner, which is off all the buttons.
    pointAt(1.0f, 1.0f);
    world.Step(0.02f);
    EXPECT_EQ(std::string(slider->getProperty("Image").c_str()), "main_menu/slider_normal");
    for (int slot = 2; slot <= 7; ++slot)
        EXPECT_NE(pictureOf(slot).find("_normal"), std::string::npos) << slot;
}

TEST(UIMainMenu, NewGameAsksOnlyWhileAGameRuns)
{
    // At start-up character creation opens at once.
    {
        UITestWorld world;
        OpenMenu(world, UIMainMenu::Page_Start);
        MainMenuClick(Slot(2));
        EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Dialog));
        EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_CharGen));
        EXPECT_EQ(world.UI().GetScreen<UIMainMenu>()->GetCurrentPage(), UIMainMenu::Page_NewGame);
    }
    // In a game the player is asked; no changes nothing, yes opens it even
    // with character creation switched off for development.
    for (const bool yes : {false, true})
    {
        UITestWorld world;
        // Character creation is skipped by this option at other times; the yes round shows that an
        // explicit new game overrides it.
        OptionSystem::Get()->m_skipCharGen = true;
        UIMainMenu* menu = OpenMenu(world, UIMainMenu::Page_InGame);
        // New game sits in slot 1 on the in-game page but in slot 2 on the start page.
        MainMenuClick(Slot(1));
        ASSERT_TRUE(world.UI().IsScreenActive(UIScreen_Dialog));
        EXPECT_EQ(DialogText(), TextDirectory::Get()->LookupText("START_NEW_GAME"));
        MainMenuClick(yes ? "Dialog/OKCancel/OKButton" : "Dialog/OKCancel/CancelButton");
        EXPECT_EQ(world.UI().IsScreenActive(UIScreen_CharGen), yes);
        EXPECT_EQ(menu->GetCurrentPage(), yes ? UIMainMenu::Page_NewGame : UIMainMenu::Page_InGame);
        OptionSystem::Get()->m_skipCharGen = false;
    }
}

// Slot 3 is clicked twice with different results: on the options page it opens the graphics, on
// the in-game page the load screen. The page that is current decides what a slot does.
TEST(UIMainMenu, BackStepsOutOfSubPagesAndScreens)
{
    UITestWorld world;
    UIMainMenu* menu = OpenMenu(world, UIMainMenu::Page_InGame);
    MainMenuClick(Slot(5));  // options
    EXPECT_EQ(menu->GetCurrentPage(), UIMainMenu::Page_Options);
    MainMenuClick(Slot(3));  // graphics
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_Graphics));
    menu->HandleBack();
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Graphics));
    EXPECT_EQ(menu->GetCurrentPage(), UIMainMenu::Page_Options) << "graphics goes back to the options";
    MainMenuClick("MainMenu/BackButton");
    EXPECT_EQ(menu->GetCurrentPage(), UIMainMenu::Page_InGame) << "the options go back to the root page";
    MainMenuClick(Slot(3));  // load
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_Load));
    menu->HandleBack();
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Load));
    EXPECT_EQ(menu->GetCurrentPage(), UIMainMenu::Page_InGame);

    // GoBack on a root page raises a counted assert, whereas HandleBack asks whether to quit, as
    // the next test shows. Comparing with the earlier count keeps previous asserts out of it.
    const int before = world.Asserts();
    menu->GoBack();
    EXPECT_EQ(world.Asserts(), before + 1) << "nothing to go back from on a root page";
}

TEST(UIMainMenu, BackOnARootPageWithoutAPlayerAsksToQuitAndYesEndsTheGame)
{
    for (const int page : {UIMainMenu::Page_Start, UIMainMenu::Page_InGame})
    {
        // The first round ends with ShouldQuit true and the second expects false after cancelling,
        // so a new world has to start with the quit flag cleared.
        UITestWorld world;
        UIMainMenu* menu = OpenMenu(world, page);
        menu->HandleBack();
        ASSERT_TRUE(world.UI().IsScreenActive(UIScreen_Dialog)) << page;
        EXPECT_EQ(DialogText(), TextDirectory::Get()->LookupText("TERMINATE_PROGRAM"));
        EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_MainMenu));
        MainMenuClick("Dialog/OKCancel/CancelButton");
        EXPECT_FALSE(GameSystem::Get()->ShouldQuit()) << page;
        // Asks again through the quit button, so both ways to the question are covered: back with
        // cancel, then the button with OK.
        MainMenuClick(Slot(7));  // quit
        MainMenuClick("Dialog/OKCancel/OKButton");
        EXPECT_TRUE(GameSystem::Get()->ShouldQuit()) << page;
    }
}

TEST(UIMainMenu, AHiddenMenuRefusesToShowUntilItsBackdropCloses)
{
    UITestWorld world;
    UIMainMenu* menu = OpenMenu(world, UIMainMenu::Page_Start);
    world.UI().SetScreenActive(UIScreen_MainMenu, false, true);
    // Asked to show again before a frame has ended, the menu stays hidden. PostRender below
    // finishes the closing, and the same call then succeeds.
    world.UI().SetScreenActive(UIScreen_MainMenu, true, true);
    EXPECT_FALSE(menu->IsActive());
    world.UI().PostRender();
    world.UI().SetScreenActive(UIScreen_MainMenu, true, true);
    EXPECT_TRUE(menu->IsActive());
    EXPECT_EQ(menu->GetRootPage(), UIMainMenu::Page_None) << "a new visit starts without a page";
}

// Only the ignored menu click is checked here. The web-link test below clicks its button during
// the same kind of fade.
TEST(UIMainMenu, ClicksWaitForTheFadeButTheWebLinksDoNot)
{
    UITestWorld world;
    UIMainMenu* menu = OpenMenu(world, UIMainMenu::Page_Start);
    world.UI().StartFadeOut(Ogre::ColourValue::Black, 1.0f);
    MainMenuClick(Slot(3));
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Load));
    EXPECT_EQ(menu->GetCurrentPage(), UIMainMenu::Page_Start);
}

TEST(UIMainMenu, OnlyOneWebLinkButtonShows)
{
    for (const bool greenlight : {false, true})
    {
        UITestWorld world;
        // Set before the menu opens, so the option is already in place when the page is shown.
        OptionSystem::Get()->m_greenlightButton = greenlight;
        OpenMenu(world, UIMainMenu::Page_Start);
        EXPECT_EQ(MainMenuWindow("MainMenu/SteamGreenlightButton")->isVisible(), greenlight);
        EXPECT_EQ(MainMenuWindow("MainMenu/KelvarothGamesButton")->isVisible(), !greenlight);
        OptionSystem::Get()->m_greenlightButton = false;
    }
}

TEST(UIMainMenu, AWebLinkOpensItsAddressWithoutAShellOrSaysWhyNot)
{
    // A stand-in browser opener on the PATH writes down its arguments.
    TempDir dir;
    const std::string record = dir.Path() + "/opened.txt";
    // Writes each argument on a line of its own, so an address split into several arguments would
    // show up as several lines.
    dir.Write("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> " + record + "; done\n");
    // Without the execute bit the script could not be run as a command.
    chmod((dir.Path() + "/bin/xdg-open").c_str(), 0755);
    // The test's directory goes first so that its xdg-open is found before an installed one; the
    // rest of PATH stays usable.
    ScopedEnv path("PATH", dir.Path() + "/bin:" + getenv("PATH"));
    // The opener runs on its own, so its record is polled every 10 ms for up to 2 s (200 tries).
    // An empty result means nothing was written in that time.
    auto opened = [&] {
        for (int i = 0; i < 200; ++i)
        {
            std::ifstream in(record);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!text.empty())
                return text;
            usleep(10000);
        }
        return std::string();
    };

    // The third address begins with https but contains spaces, and is refused. The fourth has
    // shell characters but no spaces, and must arrive unchanged.
    const struct
    {
        const char* address;
        const char* expected;  // what the opener received; empty: not run
        const char* logged;
    } cases[] = {
        {"", "", "no web address set (developer setting \"kelvaroth_games_url\")"},
        {"file:///etc/passwd", "", "only http and https addresses are opened"},
        {"https://example.org/a b;touch ", "", "only http and https addresses are opened"},
        {"https://example.org/?q=1;touch$(x)&y", "https://example.org/?q=1;touch$(x)&y\n", ""},
    };
    for (const auto& c : cases)
    {
        UITestWorld world;
        // Removes the record of the previous case, which would otherwise pass for this one's.
        std::remove(record.c_str());
        OptionSystem::Get()->m_kelvarothGamesUrl = c.address;
        OpenMenu(world, UIMainMenu::Page_Start);
        // The fade is still running at the click, which shows that the link buttons do not wait
        // for it.
        world.UI().StartFadeOut(Ogre::ColourValue::Black, 1.0f);
        MainMenuClick("MainMenu/KelvarothGamesButton");
        if (*c.expected)
        {
            EXPECT_EQ(opened(), c.expected) << "one argument, as given";
        }
        else
        {
            // That nothing was opened can only be seen by waiting: 0.1 s gives an opener started
            // by mistake time to write its record.
            usleep(100000);
            std::ifstream in(record);
            EXPECT_FALSE(in.good()) << c.address;
        }
        if (*c.logged)
        {
            EXPECT_NE(world.LogText().find(c.logged), std::string::npos) << c.address;
        }
        OptionSystem::Get()->m_kelvarothGamesUrl.clear();
    }
}

// Areas are fractions of the screen. A 16:9 screen is wider than the menu, so the height is full
// and the sides share the rest: (1 - 0.77344) / 2 = 0.11328. A 4:3 screen is narrower, so the
// width is full and the bars are above and below: (1 - 0.96970) / 2 = 0.01515.
TEST(UIMainMenu, TheMenuAreaIsTheLargestCentredBoxOfItsShape)
{
    const struct
    {
        float aspect;
        UIMainMenu::Area expected;
    } cases[] = {{16.0f / 9.0f, {0.11328f, 0.0f, 0.77344f, 1.0f}},
                 {4.0f / 3.0f, {0.0f, 0.01515f, 1.0f, 0.96970f}},
                 {UIMainMenu::kMenuAspect, {0.0f, 0.0f, 1.0f, 1.0f}}};
    for (const auto& c : cases)
    {
        const UIMainMenu::Area area = UIMainMenu::ComputeMenuArea(c.aspect);
        EXPECT_NEAR(area.left, c.expected.left, 1e-4f) << c.aspect;
        EXPECT_NEAR(area.top, c.expected.top, 1e-4f) << c.aspect;
        EXPECT_NEAR(area.width, c.expected.width, 1e-4f) << c.aspect;
        EXPECT_NEAR(area.height, c.expected.height, 1e-4f) << c.aspect;
    }
}

TEST(UIMainMenu, TheBackStoryChangesEveryEightSecondsWithFades)
{
    UITestWorld world;
    IntroSystem::Get()->Init();
    // With a single entry the text could not change and the last checks would mean nothing.
    ASSERT_GE(IntroSystem::Get()->GetHistoryEntryCount(), 2);
    UIMainMenu* menu = OpenMenu(world, UIMainMenu::Page_Start);
    CEGUI::Window* title = MainMenuWindow("MainMenu/HistoryDateTitle/Text");
    const std::string first = title->getText().c_str();
    EXPECT_FALSE(first.empty());
    world.Step(0.5f);
    EXPECT_NEAR(title->getAlpha(), 0.5f, 1e-4f) << "fading in";
    world.Step(3.0f);
    EXPECT_FLOAT_EQ(title->getAlpha(), 1.0f);
    // 0.5 + 3 + 4 = 7.5 s have passed, half a second before the change, so the alpha is halfway
    // down.
    world.Step(4.0f);
    EXPECT_NEAR(title->getAlpha(), 0.5f, 1e-4f) << "fading out in its last second";
    // Now at 8.1 s. The alpha is expected to be exactly 0, not 0.1, so the new entry starts its
    // fade from the beginning and does not take over the extra 0.1 s.
    world.Step(0.6f);
    EXPECT_EQ(menu->GetHistoryIndex(), 1);
    EXPECT_NE(std::string(title->getText().c_str()), first);
    EXPECT_FLOAT_EQ(title->getAlpha(), 0.0f) << "the next one starts unseen";
}

// With the gamepad driving the UI, a page's pointer goes to the middle of
// the second slot as it stands when it has slid in, not of the empty box it
// starts from.
TEST(UIMainMenu, TheGamepadsPointerGoesToTheMiddleOfTheSecondSlotAtItsFullWidth)
{
    UITestWorld world;
    world.UseGamepadAfterMouse();
    // If the mouse counted as the newer device, the test would not exercise the gamepad's pointer
    // at all.
    ASSERT_TRUE(InputSystem::Get()->IsDPadNewerThanMouse());
    OpenMenu(world, UIMainMenu::Page_Start);
    // Read before any step, while the slot is still empty, so the menu must have worked out the
    // slot's final place in advance. The two seconds of steps below then bring the slot there for
    // comparison.
    const CEGUI::Vector2f cursor = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
    for (int i = 0; i < 60; ++i)
        world.Step(1.0f / 30.0f);
    const CEGUI::Rectf slot = MainMenuWindow("MainMenu/Button2")->getUnclippedOuterRect().get();
    // Guards the comparison: a slot that never grew would leave only the middle of an empty box to
    // compare with.
    ASSERT_GT(slot.getWidth(), 10.0f) << "the slot has slid in";
    EXPECT_NEAR(cursor.d_x, (slot.left() + slot.right()) * 0.5f, 1.0f);
    EXPECT_NEAR(cursor.d_y, (slot.top() + slot.bottom()) * 0.5f, 1.5f);
}

TEST(UIMainMenu, TheBackStoryGoesOnUnderEveryPageButTheNewCharacter)
{
    UITestWorld world;
    IntroSystem::Get()->Init();
    OpenMenu(world, UIMainMenu::Page_Start);
    UIMainMenu* menu = world.UI().GetScreen<UIMainMenu>();
    CEGUI::Window* story = MainMenuWindow("MainMenu/HistoryDescription");
    world.Step(0.1f);
    EXPECT_TRUE(story->isEffectiveVisible());
    for (int page : {UIScreen_Graphics, UIScreen_ControlEdit, UIScreen_Credits})
    {
        SCOPED_TRACE(page);
        world.UI().SetScreenActive(page, true, true);
        // Each page is open for 90 * 0.1 = 9 s, longer than one eight-second entry but too short
        // for two changes here, so the index differs even if there are only two entries.
        const int before = menu->GetHistoryIndex();
        for (int i = 0; i < 90; ++i)
            world.Step(0.1f);
        EXPECT_NE(menu->GetHistoryIndex(), before) << "the back story stopped under the page";
        // isVisible reads the window's own flag, while isEffectiveVisible above also counts its
        // parents.
        EXPECT_TRUE(story->isVisible());
        world.UI().SetScreenActive(page, false, true);
    }
    // While a new character is made it waits where it was.
    world.UI().SetScreenActive(UIScreen_CharGen, true, true);
    const int waiting = menu->GetHistoryIndex();
    for (int i = 0; i < 90; ++i)
        world.Step(0.1f);
    EXPECT_EQ(menu->GetHistoryIndex(), waiting);
    world.UI().SetScreenActive(UIScreen_CharGen, false, true);
}

TEST(UIMainMenu, SavingInSpaceDuringAFlightInstructionIsRefusedWithAMessage)
{
    struct Case
    {
        int sceneKind;
        bool instruction;
        bool saveOpens;
    };
    // Saving is refused only when both conditions hold, in space and under instruction. The other
    // two cases each drop one of them.
    const Case cases[] = {
        {Scene::KindStellar, true, false}, {Scene::KindStellar, false, true}, {Scene::KindStation, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sceneKind);
        SCOPED_TRACE(c.instruction);
        PersonHudWorld world(c.sceneKind == Scene::KindStation ? Scene::KindStation : Scene::KindNone);
        world.GetScene().SetActive(true);
        // Space: a star system's scene stands in for the world's own.
        Scene space(Scene::KindStellar);
        space.SetName("space");
        if (c.sceneKind == Scene::KindStellar)
        {
            space.SetActive(true);
            SceneSystem::Get()->SetCurrentScene(&space);
        }
        // Loads the real English texts, so the refusal is compared with the message from the
        // game's own file.
        TextDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
        // Any nonzero id stands for a running flight instruction; 0 means there is none.
        TutorialSystem::Get()->SetFlightInstructorMID(c.instruction ? 77 : 0);
        UISystem* ui = UISystem::Get();
        ui->SetScreenActive(UIScreen_MainMenu, true, true);
        ui->GetScreen<UIMainMenu>()->ShowMenuPage(UIMainMenu::Page_InGame);
        MainMenuClick(Slot(2));
        EXPECT_EQ(ui->IsScreenActive(UIScreen_Save), c.saveOpens);
        // A refused save must also leave the menu on its in-game page, not on a save page with no
        // screen behind it.
        EXPECT_EQ(ui->GetScreen<UIMainMenu>()->GetCurrentPage(),
                  c.saveOpens ? UIMainMenu::Page_Save : UIMainMenu::Page_InGame);
        // The screen is tested first, so the message window is looked up only when the message is
        // showing.
        const bool told = ui->IsScreenActive(UIScreen_TextMessage) &&
                          MainMenuWindow("TextMessage/Text")->getText().c_str() ==
                              TextDirectory::Get()->LookupText("NO_SAVING_FLIGHT_INSTRUCTION");
        EXPECT_EQ(told, !c.saveOpens);
        TutorialSystem::Get()->SetFlightInstructorMID(0);
        // The current scene may point at the local space scene, which is destroyed at the end of
        // this round, so the world's own scene must be put back before that.
        SceneSystem::Get()->SetCurrentScene(&world.GetScene());
    }
}
