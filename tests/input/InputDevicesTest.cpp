// The input system on the real input library in a real window (under Xvfb):
// a test joystick made through the library's own device factory feeds
// buttons, axes and the hat through the same listener paths a pad does.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OISInputManager.h>
#include <OISJoyStick.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "console/ConsoleSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "render/GraphicsSystem.h"
#include "input/InputSystem.h"
#include "input/VehicleController.h"
#include "screens/UIMainMenu.h"
#include "screens/UITextMessage.h"
#include "support/GameWindow.h"
#include "support/InputTestDevices.h"
#include "support/TestSystems.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"
#include "world/SceneCameraWorld.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

// Last: Xlib defines names the game uses.
#include <X11/keysym.h>

namespace
{
// A controller that notes what reaches it and may hand control away from
// inside its own handler.
struct NotingController : InputController
{
    explicit NotingController(bool* destroyed) : InputController(Kind_Person), m_destroyed(destroyed) {}
    ~NotingController() override { *m_destroyed = true; }
    void Update(OIS::Keyboard*, OIS::Mouse*, OIS::JoyStick*, float) override {}
    void OnKey(const OIS::KeyEvent& event) override
    {
        keys.push_back(event.key);
        texts.push_back(event.text);
        order.push_back("key " + std::to_string(event.key));
    }
    void OnMouseButton(const OIS::MouseEvent&, OIS::MouseButtonID button) override
    {
        order.push_back("button " + std::to_string(button));
    }
    void OnJoyStickButton(const OIS::JoyStickEvent&, int button) override
    {
        buttons.push_back(button);
        if (handOver)
        {
            InputSystem::Get()->SetController(InputSystem::ControllerVehicle);
            // Still here: this handler runs on.
            *handOverFinished = !*m_destroyed;
        }
    }
    void OnDPad(const OIS::JoyStickEvent&, int) override {}
    void OnJoyStickAxis(int axis) override { axes.push_back(axis); }

    bool* m_destroyed;
    bool handOver = false;
    bool* handOverFinished = nullptr;
    std::vector<int> buttons;
    std::vector<int> axes;
    std::vector<int> keys;
    // The character each key typed.
    std::vector<unsigned int> texts;
    // Keys and mouse buttons as they arrived.
    std::vector<std::string> order;
};

// A screen that notes when the D-pad steps it.
struct NavigatedScreen : UIScreen
{
    NavigatedScreen() : UIScreen(0, 250, "root", true, false) {}
    void Init() override {}
    void Update(float) override {}
    void HandleDPad(int direction) override { steps.push_back(direction); }
    // Each step's direction and play time.
    std::vector<int> steps;
};

class InputDevices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Input()->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        Input()->Init();
        ASSERT_NE(Input()->GetInputManager(), nullptr);
        // Play has begun: the input system takes input.
        TestSystems::FinishStartUp();
        // The first capture sends the devices' requests to the X server:
        // from then on the window's events reach them.
        Step(0.0f);
    }

    static InputSystem* Input() { return InputSystem::Get(); }

    // Plugs a pad in and switches the person to the gamepad: the next look
    // for devices finds it.
    TestJoyStick* PlugPad(const std::string& vendor, int axes, int sliders, int buttons)
    {
        m_factory = std::make_unique<TestJoyStickFactory>(vendor, axes, sliders, buttons);
        Input()->GetInputManager()->addFactoryCreator(m_factory.get());
        Input()->SetPersonSchemeType(Scheme_PersonGamepad);
        Input()->ActivatePersonControlScheme();
        Step(InputSystem::kDeviceCheckInterval + 0.1f);
        return m_factory->Made();
    }

    // Advances the play clock and runs one input tick.
    static void Step(float seconds)
    {
        // The clock takes at most a quarter second a frame.
        for (uint32_t left = static_cast<uint32_t>(seconds * 1000.0f + 0.5f); left > 0;)
        {
            const uint32_t step = std::min<uint32_t>(left, 100);
            TimeSystem::Get()->Advance(step);
            left -= step;
        }
        Input()->Tick(seconds);
    }

    // Set by a test's controller when the input system deletes it, which
    // may be after the test's body: as late as the window's systems go.
    bool m_controllerGone = false;
    // The pad's factory outlives the window's systems: the input system
    // closes the pad through it when it goes.
    std::unique_ptr<TestJoyStickFactory> m_factory;
    GameWindow m_window;
};
}

TEST_F(InputDevices, TheWindowsKeyboardAndMouseAreOpenedAndTheMouseCoversTheWindow)
{
    ASSERT_NE(Input()->GetKeyboard(), nullptr);
    ASSERT_NE(Input()->GetMouse(), nullptr);
    EXPECT_EQ(Input()->GetMouse()->getMouseState().width, m_window.Width());
    EXPECT_EQ(Input()->GetMouse()->getMouseState().height, m_window.Height());
    Input()->SetMouseArea(640, 480);
    EXPECT_EQ(Input()->GetMouse()->getMouseState().width, 640);
    EXPECT_EQ(Input()->GetJoyStick(), nullptr);
    // A keyboard scheme does not ask for a pad.
    Step(0.0f);
    EXPECT_EQ(Input()->GetJoyStick(), nullptr);
}

// On a slow machine one frame holds several of the player's events: a name
// typed right after the click into its box must arrive after that click,
// whichever device each event came from.
TEST_F(InputDevices, KeysAndClicksOfOneFrameReachTheGameInTheOrderTheyWereMade)
{
    bool& destroyed = m_controllerGone;
    auto owned = std::make_unique<NotingController>(&destroyed);
    NotingController* controller = owned.get();
    Input()->SetController(std::move(owned));

    TapKey(XK_w);
    SendClick(100, 100);
    TapKey(XK_a);
    TapKey(XK_b);
    Step(0.05f);
    const auto key = [](int code) { return "key " + std::to_string(code); };
    EXPECT_EQ(controller->order,
              (std::vector<std::string>{key(OIS::KC_W), "button 0", key(OIS::KC_A), key(OIS::KC_B)}));
    EXPECT_FALSE(Input()->IsMouseButtonDown(OIS::MB_Left)) << "the click ended";
}

// A click on the intro slides ends them and does nothing else: neither the
// screens under them nor the controller see it.
TEST_F(InputDevices, AClickOnTheSlidesOnlySkipsThem)
{
    UISystem* ui = UISystem::Get();
    bool& destroyed = m_controllerGone;
    auto owned = std::make_unique<NotingController>(&destroyed);
    NotingController* controller = owned.get();
    Input()->SetController(std::move(owned));
    ui->StartIntroSlideShow();
    ui->SetScreenActive(UIScreen_SlideShow, true, false);
    ASSERT_TRUE(ui->IsScreenActive(UIScreen_SlideShow));

    SendClick(100, 100);
    Step(0.05f);
    EXPECT_TRUE(ui->IsFadingOut()) << "the slides fade to black";
    EXPECT_TRUE(controller->order.empty());
}

// A pad's button ends the intro slides even while the player has paused.
TEST_F(InputDevices, APadButtonSkipsTheSlidesEvenWhilePaused)
{
    TestJoyStick* pad = PlugPad("Test pad", 6, 0, 11);
    ASSERT_NE(pad, nullptr);
    UISystem* ui = UISystem::Get();
    ui->StartIntroSlideShow();
    ui->SetScreenActive(UIScreen_SlideShow, true, false);
    ASSERT_TRUE(ui->IsScreenActive(UIScreen_SlideShow));
    TimeSystem::Get()->SetPaused(true, false);

    pad->Button(0, true);
    pad->Button(0, false);
    Step(0.05f);
    EXPECT_TRUE(ui->IsFadingOut()) << "the slides fade to black";
    TimeSystem::Get()->SetPaused(false, false);
}

namespace
{
// A controller that notes, each frame, whether W reads as held.
struct HeldKeyController : InputController
{
    HeldKeyController() : InputController(Kind_Ship) {}
    void Update(OIS::Keyboard* keyboard, OIS::Mouse*, OIS::JoyStick*, float) override
    {
        held.push_back(keyboard && keyboard->isKeyDown(OIS::KC_W));
    }
    void OnKey(const OIS::KeyEvent&) override {}
    void OnMouseButton(const OIS::MouseEvent&, OIS::MouseButtonID) override {}
    void OnJoyStickButton(const OIS::JoyStickEvent&, int) override {}
    void OnDPad(const OIS::JoyStickEvent&, int) override {}
    void OnJoyStickAxis(int) override {}
    std::vector<bool> held;
};
}

// On a slow machine a frame can last longer than a quick tap: a key pressed
// and let go between two frames still reads as held for one frame, and a key
// held on reads as held until the frame after it is let go.
TEST_F(InputDevices, ATapShorterThanAFrameReadsAsHeldForThatFrameOnly)
{
    auto owned = std::make_unique<HeldKeyController>();
    HeldKeyController* controller = owned.get();
    Input()->SetController(std::move(owned));

    TapKey(XK_w);
    Step(0.05f);
    Step(0.05f);
    SendKey(XK_w, true);
    Step(0.05f);
    Step(0.05f);
    SendKey(XK_w, false);
    Step(0.05f);
    // Pressed, let go and pressed again within one frame: held on.
    TapKey(XK_w);
    SendKey(XK_w, true);
    Step(0.05f);
    Step(0.05f);
    SendKey(XK_w, false);
    Step(0.05f);
    EXPECT_EQ(controller->held, (std::vector<bool>{true, false, true, true, false, true, true, false}));
}

// While the developer console shows, the keys are typed into it: the
// controller is not run, so W held there neither walks nor flies.
TEST_F(InputDevices, WhileTheConsoleShowsTheControllerIsNotRun)
{
    auto owned = std::make_unique<HeldKeyController>();
    HeldKeyController* controller = owned.get();
    Input()->SetController(std::move(owned));
    ConsoleSystem* console = ConsoleSystem::Get();
    ASSERT_NE(console, nullptr);

    console->SetVisible(true);
    SendKey(XK_w, true);
    Step(0.05f);
    Step(0.05f);
    EXPECT_TRUE(controller->held.empty());
    console->SetVisible(false);
    Step(0.05f);
    SendKey(XK_w, false);
    EXPECT_EQ(controller->held, std::vector<bool>{true}) << "run again once the console is shut";
}

// A key press tells which key it was and the character it types, Shift
// included; keys that type nothing tell 0.
TEST_F(InputDevices, AKeyPressTellsItsKeyAndTheCharacterItTypes)
{
    bool& destroyed = m_controllerGone;
    auto owned = std::make_unique<NotingController>(&destroyed);
    NotingController* controller = owned.get();
    Input()->SetController(std::move(owned));

    const struct
    {
        KeySymbol symbol;
        bool shifted;
        int key;
        unsigned int text;
    } cases[] = {
        {XK_a, false, OIS::KC_A, 'a'},          {XK_a, true, OIS::KC_A, 'A'},
        {XK_1, false, OIS::KC_1, '1'},          {XK_1, true, OIS::KC_1, '!'},
        {XK_space, false, OIS::KC_SPACE, ' '},  {XK_minus, false, OIS::KC_MINUS, '-'},
        {XK_BackSpace, false, OIS::KC_BACK, 8}, {XK_Delete, false, OIS::KC_DELETE, 127},
        {XK_Home, false, OIS::KC_HOME, 0},      {XK_Shift_L, false, OIS::KC_LSHIFT, 0},
    };
    for (const auto& c : cases)
    {
        controller->keys.clear();
        controller->texts.clear();
        TapKey(c.symbol, c.shifted);
        Step(0.01f);
        EXPECT_EQ(controller->keys, std::vector<int>{c.key}) << "symbol " << c.symbol << " shifted " << c.shifted;
        EXPECT_EQ(controller->texts, std::vector<unsigned int>{c.text})
            << "symbol " << c.symbol << " shifted " << c.shifted;
        // A tap within one frame reads as held for that frame only.
        Step(0.01f);
        EXPECT_FALSE(Input()->GetKeyboard()->isKeyDown(static_cast<OIS::KeyCode>(c.key))) << "released";
    }
    // A held key is down until it is let go; Shift is a modifier meanwhile.
    SendKey(XK_Shift_R, true);
    Step(0.01f);
    EXPECT_TRUE(Input()->IsShiftDown());
    EXPECT_TRUE(Input()->GetKeyboard()->isModifierDown(OIS::Keyboard::Shift));
    SendKey(XK_Shift_R, false);
    Step(0.01f);
    EXPECT_FALSE(Input()->IsShiftDown());
    EXPECT_FALSE(Input()->GetKeyboard()->isModifierDown(OIS::Keyboard::Shift));
}

// Typed into an edit box, the keys without a character and the control keys
// move the caret or confirm; none of them ends up in the text.
TEST_F(InputDevices, AnEditBoxTakesTheTypedCharactersAndNoControlCodes)
{
    CEGUI::GUIContext& context = UISystem::Get()->GetGUISystem()->getDefaultGUIContext();
    ASSERT_TRUE(context.getRootWindow());
    CEGUI::Window* box = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/Editbox", "TypedName");
    context.getRootWindow()->addChild(box);
    box->activate();
    for (const KeySymbol key : {KeySymbol(XK_a), KeySymbol(XK_b), KeySymbol(XK_Home), KeySymbol(XK_c),
                                KeySymbol(XK_End), KeySymbol(XK_Tab), KeySymbol(XK_Return)})
    {
        TapKey(key);
        Step(0.01f);
    }
    EXPECT_EQ(std::string(box->getText().c_str()), "cab");
    TapKey(XK_BackSpace);
    Step(0.01f);
    EXPECT_EQ(std::string(box->getText().c_str()), "ca");
    CEGUI::WindowManager::getSingleton().destroyWindow(box);
}

// An X server of the test's own, as DISPLAY while it lives. The pointer is
// one for the whole server: on the display the tests share, a window another
// test opens meanwhile would come between it and the game's window. The
// server ends by itself once the last connection to it closes.
class OwnXServer
{
public:
    OwnXServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("no pipe for Xvfb");
        const std::string fd = std::to_string(fds[1]);
        const pid_t pid = fork();
        if (pid == 0)
        {
            close(fds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                   "-terminate", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display's number once it takes connections.
        std::string number;
        char c = 0;
        while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            throw std::runtime_error("Xvfb did not start");
        m_display = std::make_unique<ScopedEnv>("DISPLAY", ":" + number);
    }

private:
    std::unique_ptr<ScopedEnv> m_display;
};

// The pointer moved over the game's window, a small square in the corner of
// a screen of the test's own: the pointer stops at the window's right and
// bottom edges (the screen's) and leaves it over the left and top ones.
class InputDevicesPointer : private OwnXServer, public InputDevices
{
protected:
    static constexpr int kSide = 120;

    void SetUp() override
    {
        InputDevices::SetUp();
        ASSERT_TRUE(Input()->GetActiveControlScheme() && Input()->GetActiveControlScheme()->UsesMouse());
        PutGameWindowInCorner(kSide);
        PutPointerAt(kSide / 2, kSide / 2);
        Step(0.01f);
    }

    // Moves the pointer by (dx, dy) count times in a frame and returns the
    // frame's motion as the game sees it.
    static std::pair<int, int> Frame(int dx, int dy, int count)
    {
        for (int i = 0; i < count; ++i)
            MovePointerBy(dx, dy);
        Step(0.01f);
        const OIS::MouseState& state = Input()->GetMouse()->getMouseState();
        return {state.X.rel, state.Y.rel};
    }
};

// Steering by the mouse reads the pointer's motion only, and the server
// stops the pointer at the screen's edge and tells a window nothing once the
// pointer has left it. While the game's cursor is hidden every move reaches
// the game however far the mouse goes: the pointer is put back in the
// window's middle in time, that jump is no move, and moves the server made
// before it (several in one frame) still count from where they started,
// also when a slow frame let them carry the pointer out of the window.
TEST_F(InputDevicesPointer, WhileTheMouseSteersEveryMoveReachesTheGamePastTheWindowsEdge)
{
    UISystem::Get()->SetMouseCursorVisible(false);
    ASSERT_FALSE(UISystem::Get()->IsMouseCursorVisible());
    FocusGameWindow(true);
    // A move, how many of them each frame has, and the frames: every way
    // three windows far; then frames whose moves take the pointer out over
    // the left and the top edge before the game reads any of them.
    const struct
    {
        int dx;
        int dy;
        int perFrame;
        int frames;
    } rows[] = {
        {15, 0, 1, 24},  {-15, 0, 1, 24}, {0, 15, 1, 24}, {0, -15, 1, 24},  {7, 5, 3, 18},
        {-7, -5, 3, 18}, {-25, 0, 4, 6},  {0, -25, 4, 6}, {-20, -15, 4, 6},
    };
    for (const auto& row : rows)
    {
        PutPointerAt(kSide / 2, kSide / 2);
        Step(0.01f);
        int seenX = 0;
        int seenY = 0;
        for (int i = 0; i < row.frames; ++i)
        {
            const std::pair<int, int> seen = Frame(row.dx, row.dy, row.perFrame);
            seenX += seen.first;
            seenY += seen.second;
        }
        const int moves = row.perFrame * row.frames;
        EXPECT_EQ(seenX, row.dx * moves) << "moves of (" << row.dx << ", " << row.dy << "), " << row.perFrame
                                         << " a frame";
        EXPECT_EQ(seenY, row.dy * moves) << "moves of (" << row.dx << ", " << row.dy << "), " << row.perFrame
                                         << " a frame";
        int x = -1;
        int y = -1;
        PointerInWindow(x, y);
        EXPECT_TRUE(x >= 0 && x < kSide && y >= 0 && y < kSide) << "the pointer at " << x << ", " << y;
    }
}

// The pointer is the player's while the game shows its cursor (a menu) or
// another window has the keyboard: it stays where the mouse took it, close
// to the edge, and its moves reach the game all the same.
TEST_F(InputDevicesPointer, ThePointerIsLeftWhereTheMouseTookItWhileTheCursorShowsOrTheKeysGoElsewhere)
{
    NavigatedScreen menu;
    const struct
    {
        const char* when;
        bool menuOpen;
        bool focused;
    } rows[] = {
        {"a menu is open", true, true},
        {"the cursor is hidden but no window has the keys", false, false},
    };
    for (const auto& row : rows)
    {
        if (row.menuOpen)
            UISystem::Get()->AddInteractiveScreen(&menu);
        UISystem::Get()->SetMouseCursorVisible(row.menuOpen);
        ASSERT_EQ(UISystem::Get()->IsMouseCursorVisible(), row.menuOpen) << row.when;
        FocusGameWindow(row.focused);
        PutPointerAt(kSide / 2, kSide / 2);
        Step(0.01f);
        int seenX = 0;
        for (int i = 0; i < 3; ++i)
            seenX += Frame(15, 0, 1).first;
        EXPECT_EQ(seenX, 45) << row.when;
        int x = -1;
        int y = -1;
        PointerInWindow(x, y);
        EXPECT_EQ(x, kSide / 2 + 45) << row.when;
        EXPECT_EQ(y, kSide / 2) << row.when;
        if (row.menuOpen)
            UISystem::Get()->RemoveInteractiveScreen(&menu);
    }
}

// Escape opens the menu in the middle of a frame: the moves after it in the
// same frame are the menu cursor's, and the pointer is left where the mouse
// took them (the player aims at the menu's buttons by it).
TEST_F(InputDevicesPointer, AfterEscapeOpensTheMenuThePointerIsLeftWhereTheMouseTookItInTheSameFrame)
{
    UISystem* ui = UISystem::Get();
    ui->SetMouseCursorVisible(false);
    FocusGameWindow(true);
    PutPointerAt(kSide / 2, kSide / 2);
    Step(0.01f);
    TapKey(XK_Escape);
    MovePointerBy(kSide / 2 - 5, 0);
    Step(0.01f);
    ASSERT_TRUE(ui->IsScreenActive(UIScreen_MainMenu));
    ASSERT_TRUE(ui->IsMouseCursorVisible());
    int x = -1;
    int y = -1;
    PointerInWindow(x, y);
    EXPECT_EQ(x, kSide - 5);
    EXPECT_EQ(y, kSide / 2);
    EXPECT_EQ(Input()->GetMouse()->getMouseState().X.rel, kSide / 2 - 5);
    ui->SetScreenActive(UIScreen_MainMenu, false, true);
    ui->GetScreen<UIMainMenu>()->CloseBackdrop();
}

TEST_F(InputDevices, AGamepadIsFoundWhenTheSchemeAsksForItAndItsSticksPassTheDeadZone)
{
    // Asked for before one is plugged in, the player is told there is none.
    Input()->SetPersonSchemeType(Scheme_PersonGamepad);
    Input()->ActivatePersonControlScheme();
    Step(InputSystem::kDeviceCheckInterval + 0.1f);
    const UITextMessage* message = UISystem::Get()->GetScreen<UITextMessage>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetText(), TextDirectory::Get()->LookupText("NO_JOYSTICK_DETECTED"));

    TestJoyStick* pad = PlugPad("X-Box 360 pad", 6, 0, 11);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(Input()->GetJoyStick(), pad);
    EXPECT_EQ(message->GetText(), TextDirectory::Get()->LookupText("JOYSTICK_FOUND"));
    EXPECT_TRUE(Input()->IsXboxPadInUse()) << "Linux's pad name";
    ASSERT_FLOAT_EQ(Input()->GetActiveControlScheme()->GetDeadSpace(), 0.2f);

    const struct
    {
        int raw;
        bool invert;
        float expected;
    } cases[] = {
        {1638, false, 0.0f},
        {-1638, false, 0.0f},
        {1639, false, 1.0f / 31130.0f},
        {32767, false, 31129.0f / 31130.0f},
        {-32768, false, -1.0f},
        {32767, true, -31129.0f / 31130.0f},
        {0, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        pad->Axis(1, c.raw);
        Step(0.01f);
        EXPECT_NEAR(Input()->GetAxisValue(JoyStickSteerInput(false, 1, c.invert)), c.expected, 1e-6f) << c.raw;
    }
    EXPECT_EQ(Input()->GetAxisValue(JoyStickSteerInput(false, 6, false)), 0.0f) << "no such axis";
    EXPECT_EQ(Input()->GetAxisValue(JoyStickSteerInput(true, 0, false)), 0.0f) << "no slider";
}

TEST_F(InputDevices, AnAxisPassingHalfwayReachesTheControllerOnceAndHeldButtonsArePolled)
{
    TestJoyStick* pad = PlugPad("Test pad", 6, 0, 11);
    ASSERT_NE(pad, nullptr);
    bool& destroyed = m_controllerGone;
    auto owned = std::make_unique<NotingController>(&destroyed);
    NotingController* controller = owned.get();
    Input()->SetController(std::move(owned));

    pad->Axis(5, 30000);
    Step(0.01f);
    Step(0.01f);
    Step(0.01f);
    EXPECT_EQ(controller->axes, std::vector<int>{5}) << "held, not repeated";
    pad->Axis(5, 0);
    Step(0.01f);
    pad->Axis(5, -30000);
    Step(0.01f);
    EXPECT_EQ(controller->axes, (std::vector<int>{5, 5})) << "either end of the axis";

    // The gamepad default binds Fire to button 5 and Jump to button 0.
    pad->Button(5, true);
    Step(0.01f);
    EXPECT_TRUE(Input()->IsControlPressed(Control_Fire));
    EXPECT_FALSE(Input()->IsControlPressed(Control_Jump));
    pad->Button(5, false);
    Step(0.01f);
    EXPECT_FALSE(Input()->IsControlPressed(Control_Fire));
    EXPECT_EQ(controller->buttons, std::vector<int>{5}) << "releases are not passed on";
}

TEST_F(InputDevices, AControllerReplacedInsideItsOwnHandlerLivesToTheEndOfTheTick)
{
    TestJoyStick* pad = PlugPad("Test pad", 6, 0, 11);
    ASSERT_NE(pad, nullptr);
    bool& destroyed = m_controllerGone;
    auto owned = std::make_unique<NotingController>(&destroyed);
    bool handOverFinished = false;
    owned->handOver = true;
    owned->handOverFinished = &handOverFinished;
    Input()->SetController(std::move(owned));
    pad->Button(0, true);
    Step(0.01f);
    EXPECT_TRUE(handOverFinished);
    EXPECT_TRUE(destroyed) << "deleted at the end of the tick";
    EXPECT_EQ(Input()->GetActiveControllerKind(), InputSystem::ControllerVehicle);
}

TEST_F(InputDevices, AGamepadMainMenuPressedTwiceQuicklyActsOnce)
{
    TestJoyStick* pad = PlugPad("Test pad", 6, 0, 11);
    ASSERT_NE(pad, nullptr);
    UISystem* ui = UISystem::Get();
    ASSERT_FALSE(ui->IsScreenActive(UIScreen_MainMenu));
    // Start (button 7) is Main Menu on the gamepad; with no game running it
    // opens the main menu, which is closed again before the next press.
    const struct
    {
        float after;
        bool menuShown;
    } presses[] = {{0.5f, true}, {0.2f, false}, {0.4f, true}};
    for (const auto& p : presses)
    {
        ui->SetScreenActive(UIScreen_MainMenu, false, true);
        ui->GetScreen<UIMainMenu>()->CloseBackdrop();
        Step(p.after);
        pad->Button(7, true);
        pad->Button(7, false);
        Step(0.0f);
        EXPECT_EQ(ui->IsScreenActive(UIScreen_MainMenu), p.menuShown) << "after " << p.after;
    }
}

TEST_F(InputDevices, ResettingAJoystickSchemeSteersWithWhatThePadHas)
{
    TestJoyStick* pad = PlugPad("Flight stick", 6, 0, 12);
    ASSERT_NE(pad, nullptr);
    Input()->ResetControlSchemeToDefault(Scheme_PersonJoystick);
    ControlScheme* person = Input()->GetControlScheme(Scheme_PersonJoystick);
    EXPECT_EQ(person->GetForwardAxis(), JoyStickSteerInput(false, 2, false));
    EXPECT_EQ(person->GetRollAxis(), JoyStickSteerInput(false, 3, false));
    for (int control : {Control_Forward, Control_Backward, Control_StrafeLeft, Control_StrafeRight})
    {
        for (const DeviceInput& input : person->GetControlMapEntry(control).m_inputs)
            EXPECT_TRUE(input.IsEmpty()) << control;
    }
    EXPECT_EQ(person->GetType(), Scheme_PersonJoystick);
}

TEST_F(InputDevices, AShipJoystickWithASliderThrottlesWithItAndZoomsWithTheHat)
{
    TestJoyStick* pad = PlugPad("Flight stick", 3, 1, 12);
    ASSERT_NE(pad, nullptr);
    Input()->ResetControlSchemeToDefault(Scheme_ShipJoystick);
    ControlScheme* ship = Input()->GetControlScheme(Scheme_ShipJoystick);
    EXPECT_EQ(ship->GetForwardAxis(), JoyStickSteerInput(true, 0, false));
    EXPECT_EQ(ship->GetRollAxis(), JoyStickSteerInput(false, 2, false));
    EXPECT_EQ(ship->GetControlMapEntry(Control_ZoomIn).m_inputs[0], DeviceInput::DPad(InputSystem::Pov_North));
    EXPECT_EQ(ship->GetControlMapEntry(Control_ZoomOut).m_inputs[0], DeviceInput::DPad(InputSystem::Pov_South));
    EXPECT_EQ(ship->GetControlForDPad(InputSystem::Pov_North), Control_ZoomIn);
    for (int control : {Control_Forward, Control_Backward, Control_Clockwise, Control_CounterClockwise})
        EXPECT_TRUE(ship->GetControlMapEntry(control).m_inputs[0].IsEmpty()) << control;
}

TEST_F(InputDevices, EscapeIsAlwaysMainMenuAndWhilePausedOnlyTheSystemKeysPass)
{
    UISystem* ui = UISystem::Get();
    // Even bound to something else, Escape opens the menu.
    constexpr int kEscape = 1;
    Input()->GetActiveControlScheme()->SetControlMapEntry(ControlMapEntry(Control_Fire));
    ControlMapEntry fire(Control_Fire);
    fire.m_inputs[0] = DeviceInput::Key(kEscape);
    Input()->GetActiveControlScheme()->SetControlMapEntry(fire);
    bool& destroyed = m_controllerGone;
    auto owned = std::make_unique<NotingController>(&destroyed);
    NotingController* controller = owned.get();
    Input()->SetController(std::move(owned));

    TapKey(XK_Escape);
    Step(0.05f);
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_MainMenu));
    EXPECT_EQ(controller->keys, std::vector<int>{kEscape});

    ui->SetScreenActive(UIScreen_MainMenu, false, true);
    ui->GetScreen<UIMainMenu>()->CloseBackdrop();
    // Paused by the player: W (Forward) is dropped, Main Menu passes.
    TimeSystem::Get()->SetPaused(true, false);
    TapKey(XK_w);
    Step(0.05f);
    EXPECT_EQ(controller->keys, std::vector<int>{kEscape});
    TapKey(XK_Escape);
    Step(0.05f);
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_MainMenu));
    EXPECT_EQ(controller->keys, (std::vector<int>{kEscape, kEscape}));

    // Running again, W reaches the controller.
    TimeSystem::Get()->SetPaused(false, false);
    TapKey(XK_w);
    Step(0.05f);
    EXPECT_EQ(controller->keys, (std::vector<int>{kEscape, kEscape, OIS::KC_W}));
}

// While the player has paused the game a key bound to Fire reaches neither
// the screens nor the controller, and the game stays paused; Pause, Main
// Menu and Console reach both, and after Pause or the menu the game runs.
TEST_F(InputDevices, WhilePausedByThePlayerFireIsDroppedAndTheSystemKeysPass)
{
    UISystem* ui = UISystem::Get();
    TimeSystem* time = TimeSystem::Get();
    // The pause key pauses only where there is a place to play in.
    Stellar place;
    place.SetName("Velmora");
    place.SetActive(true);
    place.SetSceneManager(GraphicsSystem::Get()->CreateSceneManager("PausedPlace"));
    SceneSystem::Get()->SetCurrentScene(&place);
    SceneCameraWorld::OnSceneActivated(&place);
    ControlScheme* scheme = Input()->GetActiveControlScheme();
    const struct
    {
        int control;
        OIS::KeyCode key;
    } bindings[] = {{Control_Fire, OIS::KC_F}, {Control_Pause, OIS::KC_P}, {Control_Console, OIS::KC_GRAVE}};
    for (const auto& binding : bindings)
    {
        ControlMapEntry entry(binding.control);
        entry.m_inputs[0] = DeviceInput::Key(binding.key);
        scheme->SetControlMapEntry(entry);
    }
    bool& destroyed = m_controllerGone;
    auto owned = std::make_unique<NotingController>(&destroyed);
    NotingController* controller = owned.get();
    Input()->SetController(std::move(owned));
    // A focused window that notes the keys the screens are given.
    CEGUI::Window* sink = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "PausedKeySink");
    ui->GetGUISystem()->getDefaultGUIContext().getRootWindow()->addChild(sink);
    std::vector<int> screenKeys;
    sink->subscribeEvent(CEGUI::Window::EventKeyDown, [&screenKeys](const CEGUI::EventArgs& args) {
        screenKeys.push_back(static_cast<const CEGUI::KeyEventArgs&>(args).scancode);
        return true;
    });

    const struct
    {
        const char* name;
        KeySymbol symbol;
        int key;
        bool passes;
        bool pausedAfter;
        bool menu;
    } rows[] = {
        {"Fire", XK_f, OIS::KC_F, false, true, false},
        {"Pause", XK_p, OIS::KC_P, true, false, false},
        {"Main Menu", XK_Escape, OIS::KC_ESCAPE, true, false, true},
        {"Console", XK_grave, OIS::KC_GRAVE, true, true, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(ui->IsScreenActive(UIScreen_MainMenu));
        time->SetPaused(true, false);
        controller->keys.clear();
        screenKeys.clear();
        sink->activate();
        TapKey(row.symbol);
        Step(0.05f);
        const std::vector<int> reached = row.passes ? std::vector<int>{row.key} : std::vector<int>{};
        EXPECT_EQ(controller->keys, reached);
        EXPECT_EQ(screenKeys, reached);
        EXPECT_EQ(ui->IsScreenActive(UIScreen_MainMenu), row.menu);
        if (row.menu)
        {
            ui->SetScreenActive(UIScreen_MainMenu, false, true);
            ui->GetScreen<UIMainMenu>()->CloseBackdrop();
        }
        // With the menu closed again: the player's pause, if it is left.
        EXPECT_EQ(time->IsPaused(), row.pausedAfter);
    }
    // Running, Fire reaches both.
    time->SetPaused(false, false);
    controller->keys.clear();
    screenKeys.clear();
    sink->activate();
    TapKey(XK_f);
    Step(0.05f);
    EXPECT_EQ(controller->keys, std::vector<int>{OIS::KC_F});
    EXPECT_EQ(screenKeys, std::vector<int>{OIS::KC_F});
    CEGUI::WindowManager::getSingleton().destroyWindow(sink);
    SceneCameraWorld::OnSceneDeactivated();
    SceneSystem::Get()->SetCurrentScene(nullptr);
    GraphicsSystem::Get()->DestroySceneManager(place.GetSceneManager());
    place.SetSceneManager(nullptr);
}

// A place loading its assets takes no input: the devices are not read, and
// what the player pressed meanwhile is handed on once play begins.
TEST_F(InputDevices, KeysPressedWhileAPlaceLoadsWaitForPlayToBegin)
{
    UISystem* ui = UISystem::Get();
    Stellar place;
    place.SetName("Velmora");
    place.SetActive(true);
    place.SetSceneManager(GraphicsSystem::Get()->CreateSceneManager("LoadingPlace"));
    SceneSystem::Get()->SetCurrentScene(&place);
    SceneCameraWorld::OnSceneActivated(&place);
    bool& destroyed = m_controllerGone;
    auto owned = std::make_unique<NotingController>(&destroyed);
    NotingController* controller = owned.get();
    Input()->SetController(std::move(owned));

    place.Preload().SetPreloading(true);
    TapKey(XK_Escape);
    Step(0.05f);
    Step(0.05f);
    EXPECT_FALSE(ui->IsScreenActive(UIScreen_MainMenu)) << "while the place loads";
    EXPECT_EQ(controller->keys, std::vector<int>{});
    place.Preload().SetPreloading(false);
    Step(0.05f);
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_MainMenu)) << "the Escape pressed during the load";
    EXPECT_EQ(controller->keys, std::vector<int>{OIS::KC_ESCAPE});

    ui->SetScreenActive(UIScreen_MainMenu, false, true);
    ui->GetScreen<UIMainMenu>()->CloseBackdrop();
    SceneCameraWorld::OnSceneDeactivated();
    SceneSystem::Get()->SetCurrentScene(nullptr);
    GraphicsSystem::Get()->DestroySceneManager(place.GetSceneManager());
    place.SetSceneManager(nullptr);
}

TEST_F(InputDevices, EveryPadImageOfTheBindingTextsIsInTheLoadedImagesetAndDrawsInText)
{
    ASSERT_NE(PlugPad("X-Box 360 pad", 6, 0, 11), nullptr);
    const std::regex markup("\\[image='([^']*)'\\]");
    std::set<std::string> named;
    for (int button = 0; button < 16; ++button)
    {
        const std::string text = Input()->GetJoyStickButtonText(button);
        std::smatch found;
        if (!std::regex_search(text, found, markup))
            continue;
        named.insert(found[1]);
        EXPECT_TRUE(CEGUI::ImageManager::getSingleton().isDefined(found[1].str())) << found[1];
        // The text's markup draws the image: parsed, it holds an image of
        // the glyph's size.
        CEGUI::BasicRenderedStringParser parser;
        const CEGUI::RenderedString rendered = parser.parse(text, nullptr, nullptr);
        EXPECT_EQ(rendered.getComponentCount(), 1u) << text;
        EXPECT_FLOAT_EQ(rendered.getPixelSize(nullptr, 0).d_width, 25.0f) << text;
    }
    const std::set<std::string> six = {"TaharezLook/XBoxButtonA",    "TaharezLook/XBoxButtonB",
                                       "TaharezLook/XBoxButtonX",    "TaharezLook/XBoxButtonY",
                                       "TaharezLook/XBoxButtonBack", "TaharezLook/XBoxButtonStart"};
    EXPECT_EQ(named, six);
}

TEST_F(InputDevices, AnXboxPadShowsItsButtonImagesAndStickNames)
{
    TestJoyStick* pad = PlugPad("X-Box 360 pad", 6, 0, 11);
    ASSERT_NE(pad, nullptr);
    const std::string image = "[image-width='25'][image-height='25'][colour='FFFFFFFF'][image='TaharezLook/";
    const struct
    {
        std::string text;
        std::string expected;
    } cases[] = {
        {Input()->GetJoyStickButtonText(0), image + "XBoxButtonA']"},
        {Input()->GetJoyStickButtonText(7), image + "XBoxButtonStart']"},
        {Input()->GetJoyStickButtonText(4), "Left Bumper"},
        {Input()->GetJoyStickButtonText(8), "Button 9"},
        {Input()->GetSteerInputText(JoyStickSteerInput(false, 0, false), 1), "Left Stick Right"},
        {Input()->GetSteerInputText(JoyStickSteerInput(false, 1, true), 1), "Left Stick Down"},
        {Input()->GetSteerInputText(JoyStickSteerInput(false, 2, false), -1), "Left Trigger"},
        {Input()->GetSteerInputText(JoyStickSteerInput(false, 4, false), 0), "Right Stick"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST_F(InputDevices, AHeldDPadStepsTheScreenAtOnceThenAfterHalfASecondThenEveryTenth)
{
    TestJoyStick* pad = PlugPad("Test pad", 6, 0, 11);
    ASSERT_NE(pad, nullptr);
    NavigatedScreen screen;
    UISystem::Get()->AddInteractiveScreen(&screen);
    // Frames of a held direction: the seconds since the last frame, the
    // hat's direction, and the step the screen takes (0 for none; the
    // screen numbers 1 North ... 4 SouthEast).
    const struct
    {
        float after;
        int pov;
        int step;
    } frames[] = {
        {0.01f, InputSystem::Pov_North, 1},      // at once
        {0.25f, InputSystem::Pov_North, 0},      // 0.25 s held
        {0.23f, InputSystem::Pov_North, 0},      // 0.48 s
        {0.03f, InputSystem::Pov_North, 1},      // 0.51 s: the first repeat
        {0.05f, InputSystem::Pov_North, 0},      // 0.05 s after it
        {0.04f, InputSystem::Pov_North, 0},      // 0.09 s
        {0.02f, InputSystem::Pov_North, 1},      // 0.11 s: every tenth from now on
        {0.11f, InputSystem::Pov_North, 1},      // 0.11 s
        {0.01f, InputSystem::Pov_SouthEast, 4},  // a new direction steps at once
        {0.05f, InputSystem::Pov_Centered, 0},   // let go
        {0.01f, InputSystem::Pov_SouthEast, 4},  // and again at once
    };
    for (const auto& f : frames)
    {
        pad->Pov(f.pov);
        const size_t before = screen.steps.size();
        Step(f.after);
        const std::vector<int> expected = f.step ? std::vector<int>{f.step} : std::vector<int>{};
        std::vector<int> taken;
        for (size_t i = before; i < screen.steps.size(); ++i)
            taken.push_back(screen.steps[i]);
        EXPECT_EQ(taken, expected) << "frame of " << f.after << " s with the hat at " << f.pov;
    }
    UISystem::Get()->RemoveInteractiveScreen(&screen);
}
