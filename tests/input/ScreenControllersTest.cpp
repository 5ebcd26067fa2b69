// The controllers that screens install: the control editing screen's
// capture, which binds the next raw input to the slot that waits, and the
// galaxy map's camera, driven by a stick past its dead zone, the wheel, a
// drag and held controls, closed by its panel key.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include <CEGUI/CEGUI.h>

#include "input/ControlScheme.h"
#include "input/GalaxyViewController.h"
#include "core/SaveGames.h"
#include "input/InputControl.h"
#include "input/InputSystem.h"
#include "input/UIControlController.h"
#include "core/EnumMap.h"
#include "core/TimeSystem.h"
#include "core/TextDirectory.h"
#include "ui/UIHint.h"
#include "render/CameraSystem.h"
#include "screens/UIControlEdit.h"
#include "screens/UIGalaxyView.h"
#include "screens/UIGalaxyViewControls.h"
#include "support/FlightWindow.h"
#include "support/InputTestDevices.h"
#include "support/TestSupport.h"
#include "support/UITestWorld.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"

// Last: X names.
#include <X11/keysym.h>

namespace
{
constexpr float kScreenControllersDt = FlightWindow::kFrame;

class ScreenControllers : public ::testing::Test
{
protected:
    static InputSystem* Input() { return InputSystem::Get(); }
    static UISystem* UI() { return UISystem::Get(); }
    static ControlScheme* Scheme() { return Input()->GetActiveControlScheme(); }
    static void Frame() { FlightWindow::Frame(); }
    // Plugs in a pad of that name and flies with the ship scheme of that
    // type.
    TestJoyStick* Plug(const char* vendor, int schemeType)
    {
        m_factory = std::make_unique<TestJoyStickFactory>(vendor, 6, 0, 11);
        Input()->GetInputManager()->addFactoryCreator(m_factory.get());
        Input()->SetShipSchemeType(schemeType);
        Input()->ActivateShipControlScheme();
        FlightWindow::Frame(InputSystem::kDeviceCheckInterval + 0.1f);
        return m_factory->Made();
    }
    static void Press(OIS::KeyCode key) { Input()->keyPressed(OIS::KeyEvent(nullptr, key, 0)); }
    // Opens the editing screen on the ship's scheme, as the selection
    // screen does.
    static UIControlEdit* OpenEditing()
    {
        UIControlEdit* screen = UI()->GetScreen<UIControlEdit>();
        screen->SetControlScheme(Input()->GetShipSchemeType());
        UI()->SetScreenActive(UIScreen_ControlEdit, true, true);
        return screen;
    }
    // A click on a control's binding button: its slot waits for an input.
    static void EditBinding(int control, int slot)
    {
        CEGUI::Window* button = UIControlEdit::FindEditWindow(std::string("ControlEdit/Scrollable/Control: ") +
                                                              EnumMap::GetEnumName(EnumMap::InputControl, control) +
                                                              ", Button " + std::to_string(slot + 1));
        ASSERT_NE(button, nullptr);
        CEGUI::WindowEventArgs args(button);
        button->fireEvent(CEGUI::PushButton::EventClicked, args);
    }
    static bool Waits() { return UI()->GetScreen<UIControlEdit>()->IsChangeDialogVisible(); }
    static void ConfirmOverwrite()
    {
        CEGUI::Window* ok = UIControlEdit::FindEditWindow("ControlEditDialog/ChangeControl/Dialog/OK");
        ASSERT_NE(ok, nullptr);
        CEGUI::WindowEventArgs args(ok);
        ok->fireEvent(CEGUI::PushButton::EventClicked, args);
    }

    // The factory outlives the world's input system, which closes the pad.
    std::unique_ptr<TestJoyStickFactory> m_factory;
    FlightWindow m_world;
};

// The galaxy map and its side panel, opened as the map opens.
class GalaxyMap : public ScreenControllers
{
protected:
    void SetUp() override
    {
        UI()->SetScreenActive(UIScreen_GalaxyView, true, true);
        UI()->SetScreenActive(UIScreen_GalaxyViewControls, true, true);
        ASSERT_EQ(Input()->GetActiveControllerKind(), InputSystem::ControllerGalaxyView);
    }
    void TearDown() override
    {
        if (UI()->IsScreenActive(UIScreen_GalaxyView))
            UI()->SetScreenActive(UIScreen_GalaxyView, false, true);
    }
    static GalaxyView3D& View() { return UI()->GetScreen<UIGalaxyView>()->GetGalaxyView3D(); }
    static UIGalaxyViewControls* Panel() { return UI()->GetScreen<UIGalaxyViewControls>(); }
    static InputController* Controller() { return Input()->GetActiveController(); }
};
}

TEST(GalaxyMapStick, TheDeadZoneOf6553RawUnitsIsTakenOffAndFullDeflectionGivesAboutFourFifths)
{
    const struct
    {
        float raw;
        float value;
    } rows[] = {
        {0.0f, 0.0f},
        {6553.0f, 0.0f},
        {-6553.0f, 0.0f},
        {6554.0f, 1.0f / 32768.0f},
        {-6554.0f, -1.0f / 32768.0f},
        {16384.0f, 9831.0f / 32768.0f},
        {32767.0f, 26214.0f / 32768.0f},
        {-32768.0f, -26215.0f / 32768.0f},
    };
    for (const auto& row : rows)
        EXPECT_NEAR(GalaxyViewController::StickValue(row.raw), row.value, 1e-6f) << "raw " << row.raw;
}

// A UI that made no dialog or hint screen: the panel reports each missing
// one and goes on as if it were shut, so the wheel still zooms and the
// galaxy's name still fades in.
TEST(GalaxyMapPanelAlone, AMissingDialogOrHintScreenIsReportedAndCountsAsShut)
{
    InitialisedLog log;
    TempDir dir;
    UISystems systems;
    NullGUI gui(NullGUI::GameFolders(), dir.Path() + "/CEGUI.log");
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* root = windows.createWindow("DefaultWindow", "root");
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(root);
    CEGUI::Window* panelWindow = windows.createWindow("DefaultWindow", "GalaxyViewControls");
    root->addChild(panelWindow);
    CEGUI::Window* name = windows.createWindow("DefaultWindow", "GalaxyName");
    panelWindow->addChild(name);
    ASSERT_EQ(UISystem::Get()->GetScreens().size(), 0u);
    {
        UIGalaxyViewControls panel;
        int before = log.Asserts();
        panel.WheelZoomIn(0.5f);
        EXPECT_GT(log.Asserts(), before) << "no dialog screen";
        EXPECT_FLOAT_EQ(panel.GetZoomInTime(), 0.5f);

        name->setAlpha(0.0f);
        before = log.Asserts();
        panel.UpdateGalaxyNameFade(1.5f);
        EXPECT_GT(log.Asserts(), before) << "no hint screen";
        EXPECT_FLOAT_EQ(name->getAlpha(), 0.5f) << "a third of it a second";
    }
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(nullptr);
    windows.destroyWindow(root);
}

TEST_F(GalaxyMap, AStickTurnsTheMapOnlyPastItsDeadZoneWhileFireIsHeld)
{
    TestJoyStick* pad = Plug("Test pad", Scheme_ShipGamepad);
    ASSERT_NE(pad, nullptr);
    const int turn = Scheme()->GetTurnAxis().m_index;
    ASSERT_GE(turn, 0);
    // Each row: the stick's raw place, whether Fire (button 5) is held, and
    // the yaw one frame gives (60 degrees a second at full strength).
    const struct
    {
        int raw;
        bool fire;
        float yaw;
    } rows[] = {
        {32767, false, 0.0f},
        {6553, true, 0.0f},
        {32767, true, 60.0f * kScreenControllersDt * 26214.0f / 32768.0f},
        {-32767, true, -60.0f * kScreenControllersDt * 26214.0f / 32768.0f},
    };
    for (const auto& row : rows)
    {
        pad->Button(5, row.fire);
        pad->Axis(turn, Scheme()->GetTurnAxis().m_invert ? -row.raw : row.raw);
        Frame();
        const float before = View().GetYaw();
        Frame();
        EXPECT_NEAR(View().GetYaw() - before, row.yaw, 1e-3f) << "raw " << row.raw << (row.fire ? " with Fire" : "");
    }
    pad->Axis(turn, 0);
    pad->Button(5, false);
    Frame();
}

TEST_F(GalaxyMap, TheWheelPushesTheZoomAndADragTurnsTheMap)
{
    TestJoyStick* pad = Plug("Test pad", Scheme_ShipGamepad);
    ASSERT_NE(pad, nullptr);
    TestMouse mouse;
    mouse.Wheel(240);
    Controller()->Update(nullptr, &mouse, pad, kScreenControllersDt);
    EXPECT_FLOAT_EQ(Panel()->GetZoomInTime(), 240.0f / 720.0f);
    mouse.Wheel(-360);
    Controller()->Update(nullptr, &mouse, pad, kScreenControllersDt);
    EXPECT_FLOAT_EQ(Panel()->GetZoomOutTime(), 0.5f);
    EXPECT_FLOAT_EQ(Panel()->GetZoomInTime(), 0.0f) << "the other way clears it";
    mouse.Wheel(0);

    // Without Aim or Fire held the mouse turns nothing; with Fire, each unit
    // (scaled by 2 x sensitivity + 0.5, truncated) turns a tenth of a degree.
    Scheme()->SetMouseSensitivity(0.5f);
    const float yaw = View().GetYaw();
    mouse.Move(10, -3);
    Controller()->Update(nullptr, &mouse, pad, kScreenControllersDt);
    EXPECT_FLOAT_EQ(View().GetYaw(), yaw);
    pad->Button(5, true);
    Frame();
    ASSERT_TRUE(GalaxyViewController::IsDraggingView());
    const float pitch = View().GetPitch();
    mouse.Move(10, -3);
    Controller()->Update(nullptr, &mouse, pad, kScreenControllersDt);
    EXPECT_NEAR(View().GetYaw() - yaw, 1.5f, 1e-4f);
    EXPECT_NEAR(View().GetPitch() - pitch, -0.4f, 1e-4f) << "-4.5 truncates to -4";
    pad->Button(5, false);
    Frame();
}

TEST_F(GalaxyMap, HeldMovementKeysSpeedTheCameraUpAndThePanelKeyClosesTheMap)
{
    // W (Forward) held: the map's up input speeds up by 1.5 a second, and
    // the panel's step then tilts the map by that strength times 30 degrees
    // a second (these frames read the devices only).
    SendKey(XK_w, true);
    for (int i = 0; i < 20; ++i)
        Frame();
    const float pitch = View().GetPitch();
    const float yaw = View().GetYaw();
    Panel()->UpdateCameraInput(kScreenControllersDt);
    // (The frame that reads the key down may count too.)
    EXPECT_NEAR((pitch - View().GetPitch()) / (30.0f * kScreenControllersDt), 1.5f * 20.5f * kScreenControllersDt,
                0.8f * kScreenControllersDt)
        << "up alone";
    EXPECT_FLOAT_EQ(View().GetYaw(), yaw);
    SendKey(XK_w, false);
    Frame();
    // The arrow keys turn the ship but do not move the map.
    ASSERT_EQ(Scheme()->GetControlForKey(OIS::KC_RIGHT), Control_TurnRight);
    SendKey(XK_Right, true);
    for (int i = 0; i < 5; ++i)
        Frame();
    Panel()->UpdateCameraInput(kScreenControllersDt);
    EXPECT_FLOAT_EQ(View().GetYaw(), yaw);
    SendKey(XK_Right, false);
    Frame();

    // Another control pressed on the map does nothing; M closes it and the
    // ship's controller takes over again, the camera back on the ship.
    Press(OIS::KC_SPACE);
    EXPECT_TRUE(UI()->IsScreenActive(UIScreen_GalaxyView));
    CameraSystem::Get()->SetWatchedMID(0);
    Press(OIS::KC_M);
    EXPECT_FALSE(UI()->IsScreenActive(UIScreen_GalaxyView));
    EXPECT_FALSE(UI()->IsScreenActive(UIScreen_GalaxyViewControls));
    EXPECT_EQ(Input()->GetActiveControllerKind(), InputSystem::ControllerShip);
    ASSERT_NE(Input()->GetControlledMID(), 0u);
    EXPECT_TRUE(CameraSystem::Get()->IsWatchingMID(Input()->GetControlledMID()));
}

TEST_F(ScreenControllers, TheControlEditingScreenBindsTheNextKeyOrButtonToTheWaitingSlot)
{
    OpenEditing();
    ASSERT_EQ(Input()->GetActiveControllerKind(), InputSystem::ControllerUIControl);
    ControlScheme* scheme = Scheme();

    // Nothing waits: a key binds nothing.
    const int before = scheme->GetControlForKey(OIS::KC_E);
    ASSERT_NE(before, Control_Jump);
    ASSERT_NE(before, Control_None);
    Press(OIS::KC_E);
    EXPECT_EQ(scheme->GetControlForKey(OIS::KC_E), before);
    // E moves to Jump's first slot, taken from the control that held it once
    // the player agrees.
    EditBinding(Control_Jump, 0);
    Press(OIS::KC_E);
    EXPECT_EQ(scheme->GetControlForKey(OIS::KC_E), before) << "asked first";
    ConfirmOverwrite();
    EXPECT_EQ(scheme->GetControlForKey(OIS::KC_E), Control_Jump);
    EXPECT_FALSE(Waits()) << "the slot has its input";
    // A mouse button into the second slot, then Escape empties that slot.
    EditBinding(Control_Jump, 1);
    Input()->mousePressed(OIS::MouseEvent(nullptr, OIS::MouseState()), OIS::MB_Middle);
    ConfirmOverwrite();
    EXPECT_EQ(scheme->GetControlForMouseButton(OIS::MB_Middle), Control_Jump);
    EditBinding(Control_Jump, 1);
    Press(OIS::KC_ESCAPE);
    EXPECT_EQ(scheme->GetControlForMouseButton(OIS::MB_Middle), Control_None);
    EXPECT_EQ(scheme->GetControlForKey(OIS::KC_E), Control_Jump) << "the first slot stays";
    EXPECT_TRUE(UI()->IsScreenActive(UIScreen_ControlEdit)) << "Escape cleared the slot, nothing else";

    UI()->SetScreenActive(UIScreen_ControlEdit, false, true);
    EXPECT_EQ(Input()->GetActiveControllerKind(), InputSystem::ControllerShip) << "the ship is flown again";
}

// While a slot waits, the keys of the interface's own controls are taken
// like any other: they neither hide the interface nor open the menu, and the
// player is asked before they are taken from their controls.
TEST_F(ScreenControllers, TheInterfaceControlsWaitWhileASlotWaitsForItsInput)
{
    OpenEditing();
    const struct
    {
        OIS::KeyCode key;
        const char* holder;  // the label the question names
    } rows[] = {{OIS::KC_P, "Pause"}, {OIS::KC_F10, "CONTROL_UI_VISIBILITY"}, {OIS::KC_SYSRQ, "Screen Shot"}};
    for (const auto& row : rows)
    {
        EditBinding(Control_Jump, 1);
        ASSERT_TRUE(Waits());
        Press(row.key);
        Frame();
        EXPECT_TRUE(UI()->IsRootVisible()) << row.holder;
        EXPECT_TRUE(UI()->IsScreenActive(UIScreen_ControlEdit)) << row.holder;
        const std::string asked =
            UIControlEdit::FindEditWindow("ControlEditDialog/ChangeControl/Dialog/Text")->getText().c_str();
        EXPECT_NE(asked.find(TextDirectory::Get()->LookupText(row.holder)), std::string::npos) << asked;
        // Escape ends the question and empties the slot; the menu stays shut.
        Press(OIS::KC_ESCAPE);
        Frame();
        EXPECT_FALSE(Waits()) << row.holder;
        EXPECT_FALSE(UI()->IsScreenActive(UIScreen_MainMenu));
    }
    UI()->SetScreenActive(UIScreen_ControlEdit, false, true);
}

// A joystick plugged in while the editing screen shows a joystick scheme is
// found by the input system's search and shown in the panel at once.
TEST_F(ScreenControllers, AJoystickFoundWhileEditingShowsInThePanel)
{
    Input()->SetShipSchemeType(Scheme_ShipJoystick);
    OpenEditing();
    CEGUI::Window* choice = UIControlEdit::FindEditWindow("ControlEdit/JoyStickSettings/SelectJoyStick");
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(choice->isDisabled()) << "no joystick yet";
    m_factory = std::make_unique<TestJoyStickFactory>("Test stick", 6, 0, 11);
    Input()->GetInputManager()->addFactoryCreator(m_factory.get());
    FlightWindow::Frame(InputSystem::kDeviceCheckInterval + 0.1f);
    ASSERT_NE(Input()->GetJoyStick(), nullptr);
    EXPECT_FALSE(choice->isDisabled());
    EXPECT_EQ(std::string(choice->getText().c_str()), "Test stick");
    std::string details = TextDirectory::Get()->LookupText("JOYSTICK_DETAILS_TOOLTIP");
    TextDirectory::InsertVar(details, "$NUM_BUTTONS$", "11");
    TextDirectory::InsertVar(details, "$NUM_AXES$", "6");
    TextDirectory::InsertVar(details, "$NUM_SLIDERS$", "0");
    TextDirectory::InsertVar(details, "$NUM_DPADS$", "1");
    EXPECT_EQ(std::string(choice->getTooltipText().c_str()), details);

    // Choosing it in the list opens it anew and keeps the choice at once.
    const std::string controls = Input()->GetControlsFolder() + "/controls.xml";
    std::remove(controls.c_str());
    CEGUI::WindowEventArgs args(choice);
    choice->fireEvent(CEGUI::Combobox::EventListSelectionAccepted, args);
    ASSERT_NE(Input()->GetJoyStick(), nullptr);
    EXPECT_EQ(Input()->GetJoyStick()->vendor(), "Test stick");
    ASSERT_TRUE(SaveGames::FileExists(controls));
    EXPECT_NE(ReadTextFile(controls).find("Test stick"), std::string::npos);
    UI()->SetScreenActive(UIScreen_ControlEdit, false, true);
}

// Leaving the editing screen keeps the player's bindings in his control
// files, which the next start reads.
TEST_F(ScreenControllers, LeavingTheEditingScreenKeepsTheChangedBindingsForTheNextStart)
{
    // The scheme the screen edits, and its file.
    OpenEditing();
    ControlScheme* edited = Scheme();
    ASSERT_TRUE(edited);
    const int type = edited->GetType();
    const std::string file = Input()->GetControlSchemeFilePath(type);
    EditBinding(Control_Jump, 0);
    Press(OIS::KC_J);
    ASSERT_EQ(edited->GetControlForKey(OIS::KC_J), Control_Jump);
    EXPECT_FALSE(SaveGames::FileExists(file)) << "kept only on leaving";
    UI()->SetScreenActive(UIScreen_ControlEdit, false, true);
    ASSERT_TRUE(SaveGames::FileExists(file));

    // The next start reads the files back.
    Input()->LoadControlSchemes();
    EXPECT_EQ(Input()->GetControlScheme(type)->GetControlForKey(OIS::KC_J), Control_Jump);
}

// Left during play, the editing screen gives the ship its own controller
// back and the camera watches the ship again, wherever it was looking.
TEST_F(ScreenControllers, LeavingTheEditingScreenInPlayGivesTheShipItsControllerAndTheCameraBack)
{
    Ship* ship = m_world.PlayersShip();
    OpenEditing();
    ASSERT_EQ(Input()->GetActiveControllerKind(), InputSystem::ControllerUIControl);
    CameraSystem::Get()->SetWatchedMID(0);
    UI()->SetScreenActive(UIScreen_ControlEdit, false, true);
    EXPECT_EQ(Input()->GetActiveControllerKind(), InputSystem::ControllerShip);
    EXPECT_TRUE(Input()->IsControlled(ship));
    EXPECT_TRUE(CameraSystem::Get()->IsWatching(ship)) << "the camera aimed at the ship again";
}

// A hint names a steering control a stick drives by its axis, in the
// control's direction; an axis the stick does not have gives no name.
TEST_F(ScreenControllers, AHintNamesTheStickAxisThatSteers)
{
    ASSERT_NE(Plug("X-Box 360 pad", Scheme_ShipJoystick), nullptr);
    const std::string unmapped = TextDirectory::Get()->LookupText("UNMAPPED_KEY");
    const struct
    {
        int control;
        int axis;  // the axis its pair steers on (the stick has six)
        bool invert;
        int direction;  // the direction named; 0: no name
    } rows[] = {
        {Control_Forward, 1, false, 1},     {Control_Backward, 1, false, -1}, {Control_Backward, 1, true, 1},
        {Control_StrafeLeft, 0, false, -1}, {Control_TurnRight, 3, false, 1}, {Control_Forward, 7, false, 0},
    };
    for (const auto& row : rows)
    {
        const int first = row.control - (row.control - Control_Forward) % 2;
        Scheme()->ClearControl(first);
        Scheme()->ClearControl(first + 1);
        const JoyStickSteerInput axis(false, row.axis, row.invert);
        switch (first)
        {
        case Control_Forward:
            Scheme()->SetForwardAxis(axis);
            break;
        case Control_StrafeLeft:
            Scheme()->SetStrafeAxis(axis);
            break;
        default:
            Scheme()->SetTurnAxis(axis);
            break;
        }
        const std::string expected =
            row.direction == 0 ? unmapped
                               : Input()->GetSteerInputText(JoyStickSteerInput(false, row.axis, false), row.direction);
        EXPECT_EQ(UIHint::InsertControlNames("$CONTROL$", row.control), expected) << row.control << " " << row.axis;
    }
}

TEST_F(ScreenControllers, OnlyAnXboxPadsTriggersBindAsAxes)
{
    // A joystick scheme takes pad inputs in its list; of an Xbox pad's axes
    // only the triggers (2 and 5 as Linux numbers them) bind.
    ASSERT_NE(Plug("X-Box 360 pad", Scheme_ShipJoystick), nullptr);
    OpenEditing();
    ASSERT_EQ(Input()->GetActiveControllerKind(), InputSystem::ControllerUIControl);
    const struct
    {
        int axis;
        bool binds;
    } rows[] = {{2, true}, {5, true}, {0, false}, {1, false}, {4, false}};
    for (const auto& row : rows)
    {
        Scheme()->ClearControl(Control_Jump);
        EditBinding(Control_Jump, 0);
        Input()->GetActiveController()->OnJoyStickAxis(row.axis);
        EXPECT_EQ(Scheme()->GetControlForJoyStickAxis(row.axis) == Control_Jump, row.binds) << "axis " << row.axis;
    }
    UI()->SetScreenActive(UIScreen_ControlEdit, false, true);
}

// Only an Xbox 360 pad binds its triggers: another Xbox pad does not.
TEST_F(ScreenControllers, AnotherPadsAxesDoNotBind)
{
    ASSERT_NE(Plug("Microsoft X-Box One pad", Scheme_ShipJoystick), nullptr);
    OpenEditing();
    EditBinding(Control_Jump, 0);
    Input()->GetActiveController()->OnJoyStickAxis(2);
    EXPECT_NE(Scheme()->GetControlForJoyStickAxis(2), Control_Jump);
    EXPECT_TRUE(Waits()) << "the slot still waits";
    UI()->SetScreenActive(UIScreen_ControlEdit, false, true);
}

// Every input the editing controller gets with its screen shut is reported,
// an axis that binds nothing too.
TEST_F(ScreenControllers, AnAxisReachingTheEditingControllerWithItsScreenShutIsReported)
{
    ASSERT_NE(Plug("Test stick", Scheme_ShipJoystick), nullptr);
    ASSERT_FALSE(UI()->IsScreenActive(UIScreen_ControlEdit));
    Input()->SetController(InputSystem::ControllerUIControl);
    const int before = m_world.Asserts();
    Input()->GetActiveController()->OnJoyStickAxis(3);
    EXPECT_EQ(m_world.Asserts(), before + 1);
    m_world.AcceptAsserts();
}

TEST_F(GalaxyMap, AHeldKeyRampsTheTurnAndAGlideOrADialogStopsIt)
{
    // Right held from rest: the ramp reaches full strength after 2/3 s,
    // turning about 20 degrees, then 60 degrees a second.
    View().SetCameraNow(100.0f, -40.0f, 85.0f);
    View().SetCameraTarget(100.0f, -40.0f, 85.0f);
    const float dt = 1.0f / 30.0f;
    for (int i = 0; i < 20; ++i)
    {
        TimeSystem::Get()->Advance(static_cast<uint32_t>(dt * 1000.0f + 0.5f));
        Panel()->PressCameraKey(UIGalaxyViewControls::CameraInput_Right, dt);
        Panel()->UpdateCameraInput(dt);
    }
    EXPECT_NEAR(View().GetYaw() - 100.0f, 20.0f, 1.5f);
    // Still held, it turns at full strength.
    float yaw = View().GetYaw();
    TimeSystem::Get()->Advance(static_cast<uint32_t>(dt * 1000.0f + 0.5f));
    Panel()->PressCameraKey(UIGalaxyViewControls::CameraInput_Right, dt);
    Panel()->UpdateCameraInput(dt);
    EXPECT_NEAR(View().GetYaw() - yaw, 60.0f * dt, 1e-3f);
    // Released, the ramp falls back within 2/3 s, and the map stops.
    for (int i = 0; i < 21; ++i)
    {
        TimeSystem::Get()->Advance(static_cast<uint32_t>(dt * 1000.0f + 0.5f));
        Panel()->UpdateCameraInput(dt);
    }
    yaw = View().GetYaw();
    Panel()->UpdateCameraInput(dt);
    EXPECT_FLOAT_EQ(View().GetYaw(), yaw);

    // A glide (a click on a planet) zeroes the held input and the wheel: at
    // rest again, the map does not drift.
    Panel()->PressCameraKey(UIGalaxyViewControls::CameraInput_Left, 0.5f);
    Panel()->WheelZoomIn(120.0f / 720.0f);
    EXPECT_FLOAT_EQ(Panel()->GetZoomInTime(), 1.0f / 6.0f);
    View().SetCameraTarget(200.0f, -40.0f, 85.0f);
    Panel()->OnCameraInput(UIGalaxyViewControls::CameraInput_Left, 1.0f, dt);
    EXPECT_FLOAT_EQ(Panel()->GetZoomInTime(), 0.0f);
    View().SetCameraNow(200.0f, -40.0f, 85.0f);
    Panel()->UpdateCameraInput(dt);
    EXPECT_FLOAT_EQ(View().GetYaw(), 200.0f);

    // With the dialog open nothing moves and the ramps keep their values: a
    // press under it adds nothing, and once it closes the held strength of
    // 0.45 turns the map.
    Panel()->PressCameraKey(UIGalaxyViewControls::CameraInput_Left, 0.3f);
    UI()->SetScreenActive(UIScreen_Dialog, true, false);
    Panel()->PressCameraKey(UIGalaxyViewControls::CameraInput_Left, 0.3f);
    Panel()->OnCameraInput(UIGalaxyViewControls::CameraInput_Left, 1.0f, dt);
    EXPECT_FLOAT_EQ(View().GetYaw(), 200.0f);
    UI()->SetScreenActive(UIScreen_Dialog, false, false);
    Panel()->UpdateCameraInput(dt);
    EXPECT_NEAR(View().GetYaw() - 200.0f, -60.0f * 0.45f * dt, 1e-4f);
}
