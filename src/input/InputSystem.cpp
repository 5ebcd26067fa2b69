/*
 * Turns the events and held states of keyboard, mouse and joystick into GUI input, system actions
 * and calls on one active controller. Tick is the frame's entry: it looks after the devices,
 * captures them, which runs the listener methods, and then lets Update do the polled work.
 * Listeners map an input to a control number through m_activeScheme, pass it to RouteControl and
 * then to the controller. Choosing a controller also chooses the person or ship scheme.
 * m_activeScheme points into m_userSchemes, so the schemes must be loaded before input is read.
 */
#include "input/InputSystem.h"

#include <OISException.h>
#include <OISInputManager.h>

#include <CEGUI/GUIContext.h>
#include <CEGUI/System.h>

#include <OgreRenderWindow.h>
#include <OgreStringConverter.h>
#include <OgreViewport.h>

#include <cmath>
#include <sstream>

#include "console/ConsoleSystem.h"
#include "input/ControllerSupport.h"
#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "app/GameSystem.h"
#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "input/InputControl.h"
#include "objects/Mobile.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "input/DeathCamController.h"
#include "input/GalaxyViewController.h"
#include "input/UIControlController.h"
#include "input/PersonController.h"
#include "input/ShipController.h"
#include "input/VehicleController.h"
#include "input/WatchCamController.h"
#include "objects/Action.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionSystem.h"
#include "missions/MissionData.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "platform/input/WindowDevices.h"
#include "platform/os/JoystickDevices.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "screens/UICommunicate.h"
#include "screens/UIControlEdit.h"
#include "screens/UILoad.h"
#include "screens/UISlideShow.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "ui/UIScreen.h"
#include "sound/UISoundType.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// OIS key codes of the keys the input system reads itself.
constexpr int kKeyEscape = 1;
constexpr int kKeyReturn = 28;
constexpr int kKeyF8 = 66;

// A mouse or joystick button may end the intro slides; true when the slides
// were up.
bool SkipSlideShow()
{
    // HasScreens is tested first, so no screen is asked for while the UI has none.
    UISystem* ui = UISystem::Get();
    if (!ui->HasScreens() || !ui->IsScreenActive(UIScreen_SlideShow))
        return false;
    ui->GetScreen<UISlideShow>()->Skip();
    return true;
}

// Gives null while there is no GUI system, so callers test the result before injecting anything.
CEGUI::GUIContext* GuiContext()
{
    CEGUI::System* system = UISystem::Get()->GetGUISystem();
    return system ? &system->getDefaultGUIContext() : nullptr;
}

// The name of a joystick as its vendor text.
const char* DeviceTypeName(OIS::Type type)
{
    switch (type)
    {
    case OIS::OISUnknown:
        return "unknown";
    case OIS::OISKeyboard:
        return "keyboard";
    case OIS::OISMouse:
        return "mouse";
    case OIS::OISJoyStick:
        return "joystick";
    case OIS::OISTablet:
        return "tablet";
    default:
        return "invalid";
    }
}

// The vendor name in lower case without dashes: Linux names the pads
// "X-Box 360 pad" where other systems say "Xbox 360 ...".
std::string PadName(const std::string& vendor)
{
    // "X-Box 360 pad" becomes "xbox 360 pad", which both match functions below then find.
    std::string lower;
    for (char c : vendor)
    {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which a plain char above 127 can be.
        if (c != '-')
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// An Xbox pad: "*Xbox*" without regard to case.
bool MatchesXbox(const std::string& vendor)
{
    // This also holds for the 360 pads, since their text contains "xbox" too.
    return PadName(vendor).find("xbox") != std::string::npos;
}

// An Xbox 360 pad: "*Xbox 360*" without regard to case.
bool MatchesXbox360(const std::string& vendor)
{
    return PadName(vendor).find("xbox 360") != std::string::npos;
}
}

InputSystem::InputSystem() = default;

InputSystem::~InputSystem()
{
    // The devices go first: the joystick has to be given back to the manager that made it.
    DestroyDevices();
    if (m_inputManager)
        OIS::InputManager::destroyInputSystem(m_inputManager);
    m_inputManager = nullptr;
}

// --- Start-up and devices ---------------------------------------------------

void InputSystem::Init()
{
    LogMsg("InputSystem::Init", 3);
    // The schemes come first because controls.xml also holds the name of the chosen joystick,
    // which OpenFirstJoyStick needs. The manager must exist before that step as well.
    LoadControlSchemes();
    CreateInputManager();
    OpenFirstJoyStick();
}

// Makes the OIS manager for the game's window and opens the keyboard and the mouse with it.
// CheckDevices calls this again to find a new pad, so it must work whenever m_inputManager is null
// and the old devices are gone.
void InputSystem::CreateInputManager()
{
    // Without a window the input library would fail inside Xlib, which ends
    // the process without a word.
    const size_t window = GraphicsSystem::Get()->GetWindowHandle();
    if (window == 0)
    {
        LogErr("InputSystem: there is no window to read input from", 3);
        LogSystem::Get()->FatalError("Failed to initialize OIS.");
    }
    OIS::ParamList params;
    // OIS takes its parameters as text, so the window handle is written out as a number.
    params.insert({"WINDOW", Ogre::StringConverter::toString(window)});
    const OptionSystem* options = OptionSystem::Get();
    if (options->m_forceDirectInputForJoystick)
    {
        LogMsg("InputSystem: ForceDirectInputForJoyStick", 2);
        params.insert({"ForceDirectInputForJoyStick", "-Argument Ignored-"});
    }
    if (options->m_forceXInputForJoystick)
    {
        LogMsg("InputSystem: ForceXInputForJoyStick", 2);
        params.insert({"ForceXInputForJoyStick", "-Argument Ignored-"});
    }
    try
    {
        // An exception is turned into a null manager, so that both ways of failing end at the one
        // check below.
        m_inputManager = OIS::InputManager::createInputSystem(params);
    }
    catch (const OIS::Exception& e)
    {
        LogErr(std::string("InputSystem: ") + e.eText, 3);
        m_inputManager = nullptr;
    }
    if (!m_inputManager)
        LogSystem::Get()->FatalError("Failed to initialize OIS.");
    // Taken together with the manager's own list of devices. CheckDevices compares later counts
    // with this one to tell that a pad was plugged in since.
    m_joyStickFilesSeen = os::CountJoystickDevices();

    const OIS::DeviceList devices = m_inputManager->listFreeDevices();
    std::ostringstream list;
    list << "Detected " << devices.size() << " devices";
    for (const auto& device : devices)
        list << "\n- device type=" << DeviceTypeName(device.first) << ", vendor=" << device.second;
    LogMsg(list.str(), 2);

    OpenWindowDevices();
}

// Tries the remembered joystick first and then the first free one, which OIS gives for an empty
// vendor name. The caller must have made the manager.
void InputSystem::OpenFirstJoyStick()
{
    if (m_inputManager->getNumberOfDevices(OIS::OISJoyStick) > 0)
    {
        if (!m_selectedJoyStickName.empty())
        {
            CreateJoyStick(m_selectedJoyStickName);
            if (!m_joyStick)
                LogMsg("Failed to restore joystick \"" + m_selectedJoyStickName +
                           "\".  Device may not be plugged in.  Falling back to default joystick 0.",
                       2);
        }
        // Reached without a remembered name as well as after a failed attempt with one.
        if (!m_joyStick)
            CreateJoyStick("");
        if (m_joyStick)
            LogMsg("Created joystick device: " + m_joyStick->vendor(), 2);
    }
}

void InputSystem::OpenWindowDevices()
{
    // The input library reads the keyboard and the mouse on two connections
    // of their own, so that a frame's keys came before its clicks whatever
    // the player did first; these two share one. The game draws its own
    // cursor and holds neither the pointer nor the keyboard for itself:
    // other windows keep working when it loses focus.
    try
    {
        // m_windowDevices owns the keyboard and the mouse; m_keyboard and m_mouse only borrow them
        // and must be cleared before it is reset.
        m_windowDevices = std::make_unique<x11::WindowDevices>(GraphicsSystem::Get()->GetWindowHandle(), true);
    }
    catch (const std::runtime_error& e)
    {
        // On failure the three pointers stay null and the game goes on. CheckDevices tries again
        // later.
        LogErr(std::string("InputSystem: ") + e.what(), 3);
        return;
    }
    m_keyboard = m_windowDevices->GetKeyboard();
    // Capture reports to this object from here on, through keyPressed, mouseMoved and the other
    // listener methods.
    m_keyboard->setEventCallback(this);
    m_mouse = m_windowDevices->GetMouse();
    m_mouse->setEventCallback(this);
    // The viewport's size is preferred; the whole window's size stands in while there is no
    // viewport.
    if (const Ogre::Viewport* viewport = CameraSystem::Get()->GetViewport())
        SetMouseArea(viewport->getActualWidth(), viewport->getActualHeight());
    else if (const Ogre::RenderWindow* window = GraphicsSystem::Get()->GetRenderWindow())
        SetMouseArea(static_cast<int>(window->getWidth()), static_cast<int>(window->getHeight()));
}

// Opens a joystick by its vendor text and leaves m_joyStick null when that fails. The old joystick
// must have been destroyed before, since the pointer to it is overwritten here.
void InputSystem::CreateJoyStick(const std::string& vendor)
{
    // The input library throws where no such device is free.
    try
    {
        // The true asks OIS for buffered mode, without which the button and hat events would not
        // reach the listeners.
        m_joyStick = static_cast<OIS::JoyStick*>(m_inputManager->createInputObject(OIS::OISJoyStick, true, vendor));
    }
    catch (const OIS::Exception&)
    {
        m_joyStick = nullptr;
    }
    if (!m_joyStick)
        return;
    m_joyStick->setEventCallback(this);
    // Starting from 0 means that an axis already pushed past the threshold counts as newly pressed
    // in the next UpdateAxisEdges.
    m_previousAxisValues.assign(m_joyStick->getJoyStickState().mAxes.size(), 0);
}

// Lets go of the three devices but leaves the manager to the caller. It may be called with some or
// none of them open.
void InputSystem::DestroyDevices()
{
    // Both pointers lead into m_windowDevices, so they are cleared before the reset frees what
    // they point to.
    m_mouse = nullptr;
    m_keyboard = nullptr;
    m_windowDevices.reset();
    if (!m_inputManager)
        return;
    if (m_joyStick)
        m_inputManager->destroyInputObject(m_joyStick);
    m_joyStick = nullptr;
    m_previousAxisValues.clear();
}

void InputSystem::ShowMessage(const std::string& textId) const
{
    controls::ShowTextById(textId, 3.0f);
}

// Looks now and then for a device that the active scheme needs and does not have. It measures real
// time, not the dt of the tick, and does nothing between two checks.
void InputSystem::CheckDevices()
{
    const float now = RealNow();
    if (m_nextDeviceCheck > now || !m_inputManager)
        return;
    // Set before the work, so that a device that stays missing is looked for and reported once an
    // interval and not once a frame.
    m_nextDeviceCheck = now + kDeviceCheckInterval;
    // A missing joystick matters only to a scheme that does not use the mouse.
    if (m_activeScheme && !m_activeScheme->UsesMouse() && !m_joyStick)
    {
        // The input library lists devices only when it is made: a pad
        // plugged in since then needs a new manager. The pad itself is
        // opened below, where the player is told of it.
        const int files = os::CountJoystickDevices();
        if (files > m_joyStickFilesSeen)
        {
            LogMsg("InputSystem: a new joystick device appeared; reopening the input devices", 2);
            // The order matters: the joystick is destroyed through the old manager, so that
            // manager must still exist here. CreateInputManager then opens keyboard and mouse
            // again and takes the new file count, which keeps the same file from causing another
            // reopening.
            DestroyDevices();
            OIS::InputManager::destroyInputSystem(m_inputManager);
            m_inputManager = nullptr;
            CreateInputManager();
        }
        if (!m_joyStick)
        {
            // The manager may know no joystick even now; then the player is told, and told again
            // at the next check.
            if (m_inputManager->getNumberOfDevices(OIS::OISJoyStick) == 0)
                ShowMessage("NO_JOYSTICK_DETECTED");
            else
            {
                CreateJoyStick("");
                if (m_joyStick)
                {
                    SoundSystem::Get()->PlayUISound(UISound_Accept, false);
                    ShowMessage("JOYSTICK_FOUND");
                    // The control editing screen may be open and showing the state without the
                    // pad.
                    if (UIControlEdit* edit = UISystem::Get()->GetScreen<UIControlEdit>())
                        edit->RefreshIfActive();
                }
            }
        }
    }
    // The keyboard is wanted by both kinds of scheme, the mouse only by one that uses it.
    if (m_activeScheme && (!m_keyboard || (m_activeScheme->UsesMouse() && !m_mouse)))
    {
        // The two come as a pair, so they are opened again only when the pair as a whole is
        // absent.
        if (!m_windowDevices)
            OpenWindowDevices();
        if (m_activeScheme->UsesMouse() && !m_mouse)
            ShowMessage("NO_MOUSE_DETECTED");
        if (!m_keyboard)
            ShowMessage("NO_KEYBOARD_DETECTED");
    }
}

void InputSystem::SetMouseArea(int width, int height)
{
    if (!m_mouse)
        return;
    // OIS declares width and height mutable, which is why they can be set through its read-only
    // state.
    const OIS::MouseState& state = m_mouse->getMouseState();
    state.width = width;
    state.height = height;
}

std::vector<std::string> InputSystem::GetJoyStickNames() const
{
    std::vector<std::string> names;
    // OIS leaves a device in use out of its free list, so the open joystick is added by hand and
    // comes first.
    if (m_joyStick)
        names.push_back(m_joyStick->vendor());
    if (m_inputManager)
    {
        for (const auto& device : m_inputManager->listFreeDevices())
        {
            if (device.first == OIS::OISJoyStick)
                names.push_back(device.second);
        }
    }
    return names;
}

// Switches to the joystick with that vendor text and remembers the choice. If it cannot be opened
// the first free one is taken; if that fails too, no joystick is open and the earlier choice stays
// remembered.
void InputSystem::SelectJoyStick(const std::string& vendor)
{
    if (!m_inputManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The old joystick is given back before the new one is made, because the player may pick the
    // one already open and OIS creates only devices that are free.
    if (m_joyStick)
        m_inputManager->destroyInputObject(m_joyStick);
    m_joyStick = nullptr;
    CreateJoyStick(vendor);
    if (!m_joyStick)
    {
        GAME_ASSERT_FAIL();
        LogErr("Failed to create joystick named: " + vendor, 3);
        CreateJoyStick("");
        if (!m_joyStick)
        {
            GAME_ASSERT_FAIL();
            LogErr("Failed fallback to create ANY joystick", 3);
            return;
        }
    }
    // The name asked for is kept, also when the fallback opened another joystick, so the next
    // start tries it again.
    m_selectedJoyStickName = vendor;
    // The false writes controls.xml alone, which holds the name; the schemes themselves have not
    // changed.
    SaveControlSchemes(false);
}

// --- Blocking and pausing ---------------------------------------------------

bool InputSystem::IsInputBlocked() const
{
    // No input while the game starts up or once it quits.
    const GameSystem* game = GameSystem::Get();
    if (!game->IsInitialized() || game->ShouldQuit())
        return true;
    const Ogre::RenderWindow* window = GraphicsSystem::Get()->GetRenderWindow();
    if (window && window->isClosed())
        return true;
    // A new game's player is being made: nothing is his to steer yet.
    if (IntroSystem::Get()->IsCreatingPlayer())
        return true;
    const SceneSystem* scenes = SceneSystem::Get();
    // The current scene is about to be left, so input would act on a place that is going away.
    if (scenes->IsDeactivateCurrentSceneRequested())
        return true;
    const Scene* scene = scenes->GetCurrentScene();
    // Having no scene at all does not block input; only a scene that is still preloading does.
    if (!scene || !scene->Preload().IsPreloading())
        return false;
    // A dialog opened as the place came in pauses the game, and the preload
    // only goes on with the game: the dialog takes its answer meanwhile.
    const UISystem* ui = UISystem::Get();
    return !(ui->HasScreens() && ui->IsScreenActive(UIScreen_Dialog));
}

bool InputSystem::IsPausedByPlayer() const
{
    // The UI counts its own pauses. Time that stands still while that count is 0 was therefore
    // stopped through TogglePause, and most input is then held back.
    return TimeSystem::Get()->IsPaused() && UISystem::Get()->GetPauseCount() <= 0;
}

// Tells whether the press was used up by ending a line of speech; the callers then drop it. The
// main menu control is let through, so that it keeps its own meaning during a conversation.
bool InputSystem::SkipConversationSpeech(int control) const
{
    UISystem* ui = UISystem::Get();
    if (control == Control_MainMenu || !ui->HasScreens() || !ui->IsScreenActive(UIScreen_Communicate))
        return false;
    UICommunicate* communicate = ui->GetScreen<UICommunicate>();
    return communicate && communicate->SkipSpeech();
}

// --- The tick ---------------------------------------------------------------

void InputSystem::Tick(float dt)
{
    // While input is blocked (a place loads, the game starts or ends) the
    // devices are not read: their events wait for the first frame after.
    if (IsInputBlocked())
        return;
    const UISystem* ui = UISystem::Get();
    // A dream's fade holds the whole tick back, including the check for devices and the capture.
    if ((ui->IsFadingOut() || ui->IsFadedOut()) && StorySystem::Get()->IsDreamSequenceActive())
        return;
    CheckDevices();
    // These hold how much of the frame's pointer motion the cursor has already followed, so they
    // start again at nothing with the new frame.
    m_cursorTakenX = 0;
    m_cursorTakenY = 0;
    // The keyboard's and the mouse's events in the order they came.
    // Steering by the mouse reads its motion only: the pointer is kept off
    // the window's edges then, where its motion would stop.
    if (m_windowDevices)
    {
        UpdatePointerKeeping();
        m_windowDevices->Capture();
    }
    if (m_joyStick)
        m_joyStick->capture();
    // The polled work comes after the capture, so it sees the held state of this frame and the
    // controller that the events may have chosen.
    Update(dt);
    // Controllers replaced during this tick are freed last, when none of their methods can still
    // be running from here.
    m_retiredControllers.clear();
}

void InputSystem::UpdatePointerKeeping() const
{
    // The pointer is kept inside only while the mouse steers: the scheme uses it, no cursor shows
    // and the player has not paused. Events can change all three, so the key and mouse button
    // listeners call this again when they finish.
    if (m_windowDevices)
        m_windowDevices->KeepPointerInside(m_activeScheme && m_activeScheme->UsesMouse() &&
                                           !UISystem::Get()->IsMouseCursorVisible() && !IsPausedByPlayer());
}

// Does the part of the tick that polls: axis edges first, then the cursor moved by the stick, the
// active controller and the D-pad in the screens. A visible console stops all of it.
void InputSystem::Update(float dt)
{
    // Tick asked about blocking before the capture, but an event in the capture may have paused
    // the game or begun to leave the scene.
    if (IsInputBlocked() || IsPausedByPlayer())
        return;
    if (!m_activeScheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The console has the keys while it shows: nothing the player types
    // there walks or flies.
    if (const ConsoleSystem* console = ConsoleSystem::Get(); console && console->IsVisible())
        return;
    if (m_joyStick)
        UpdateAxisEdges();
    EmulateMouse(dt);
    if (m_joyStick)
        ShowJoyStickAxes();
    if (m_activeController)
        m_activeController->Update(m_keyboard, m_mouse, m_joyStick, dt);
    NavigateScreens();
}

// OIS reports an axis as a position, so presses are made here by comparing it with the last frame.
// An axis counts as pressed on either side of its centre once it passes kAxisPressed.
void InputSystem::UpdateAxisEdges()
{
    const std::vector<OIS::Axis>& axes = m_joyStick->getJoyStickState().mAxes;
    // The state may hold another number of axes than before; added ones start at rest.
    m_previousAxisValues.resize(axes.size(), 0);
    UISystem* ui = UISystem::Get();
    for (size_t i = 0; i < axes.size(); ++i)
    {
        const bool now = std::abs(static_cast<float>(axes[i].abs)) > kAxisPressed;
        const bool before = std::abs(static_cast<float>(m_previousAxisValues[i])) > kAxisPressed;
        // An axis that stays pushed, or stays at rest, gives nothing: only the change does.
        if (now == before)
            continue;
        const int control = m_activeScheme->GetControlForJoyStickAxis(static_cast<int>(i));
        UIScreen* screen = ui->GetTopInteractiveScreen();
        // With a pad scheme and a screen on top, an axis bound to a control works as the select
        // button. The two menu controls are left out, so that they can still open or close
        // screens.
        if (!m_activeScheme->UsesMouse() && screen && control != Control_None && control != Control_CentralMenu &&
            control != Control_MainMenu)
        {
            const bool taken = now ? screen->OnSelectButtonDown() : screen->OnSelectButtonUp();
            // A screen that does not take the select button gets a left click at the cursor
            // instead, down and up with the axis.
            if (!taken)
                InjectMouseButton(OIS::MB_Left, now);
            // These two screens also need the axis itself, one to bind it and the other to steer
            // the map, so the press goes on below.
            if (!ui->IsScreenActive(UIScreen_ControlEdit) && !ui->IsScreenActive(UIScreen_GalaxyViewControls))
                continue;
        }
        // Letting go of an axis ends here; only the push is routed as a control.
        if (now)
        {
            RouteControl(control);
            // Read after RouteControl, so the controller that is active by then gets the axis.
            if (m_activeController)
                m_activeController->OnJoyStickAxis(static_cast<int>(i));
        }
    }
    // Stored after the loop for the next frame's comparison, also for the axes that the loop
    // skipped.
    for (size_t i = 0; i < axes.size(); ++i)
        m_previousAxisValues[i] = axes[i].abs;
}

// Lets the stick move the GUI cursor for a scheme without a mouse. The cursor must be captured by
// the UI and the scheme must allow it.
void InputSystem::EmulateMouse(float dt)
{
    UISystem* ui = UISystem::Get();
    if (!m_joyStick || m_activeScheme->UsesMouse() || !m_activeScheme->DoesStickMoveMouseArrow() ||
        !ui->IsMouseCaptured())
        return;
    // With Aim or Fire held on the galaxy map the same stick turns the map, so the cursor stays
    // where it is.
    if (ui->IsScreenActive(UIScreen_GalaxyViewControls) &&
        (IsControlPressed(Control_Aim) || IsControlPressed(Control_Fire)))
        return;
    // Reads a plain axis by its number, with the scheme's dead zone taken off by GetAxisValue.
    const auto v = [this](int axis) { return GetAxisValue(JoyStickSteerInput(false, axis, false)); };
    // Cursor units a second at full deflection: with a dt of 0.02 one stick moves it by 1 * 250 *
    // 0.02 = 5.
    constexpr float kCursorSpeed = 250.0f;
    float x = 0.0f;
    float y = 0.0f;
    if (IsXboxPadInUse() && UsesDirectInputPadNumbering())
    {
        // Both sticks of the pad move the cursor and their values add up, so pushing both the same
        // way doubles the speed. The other numbering below does the same with other axis numbers.
        x = (v(0) + v(3)) * kCursorSpeed * dt;
        y = (v(1) + v(4)) * kCursorSpeed * dt;
    }
    else if (IsXboxPadInUse())
    {
        x = (v(1) + v(3)) * kCursorSpeed * dt;
        y = (v(0) + v(2)) * kCursorSpeed * dt;
    }
    else
    {
        // Other joysticks have no known layout here, so the axes that the scheme binds to turning
        // and pitch are used.
        const JoyStickSteerInput& turn = m_activeScheme->GetSteer(Control_TurnLeft);
        const JoyStickSteerInput& pitch = m_activeScheme->GetSteer(Control_TurnUp);
        if (turn.IsValid())
            x = GetAxisValue(turn) * kCursorSpeed * dt;
        if (pitch.IsValid())
            y = GetAxisValue(pitch) * kCursorSpeed * dt;
    }
    // Only a push beyond half counts as a stick move: with a dt of 0.02 that is more than 2.5
    // units. Less than that does not take the cursor back after a D-pad press.
    if (std::abs(x) > dt * kCursorSpeed * 0.5f || std::abs(y) > dt * kCursorSpeed * 0.5f)
        m_timeLastStickMove = RealNow();
    // After a D-pad press the resting sticks leave the cursor alone until
    // they are pushed again.
    if (m_timeLastDPad <= m_timeLastStickMove)
    {
        if (CEGUI::GUIContext* context = GuiContext())
            context->injectMouseMove(x, y);
    }
}

void InputSystem::NavigateScreens()
{
    // The D-pad walks through a screen only with a scheme that does not use the mouse and with a
    // screen on top that takes input.
    UIScreen* screen = UISystem::Get()->GetTopInteractiveScreen();
    if (m_activeScheme->UsesMouse() || !screen)
        return;
    // The order fixes the number given to HandleDPad: the index plus 1, clockwise from north.
    // North is 1, east is 3, north-west is 8, and 0 means that nothing is pressed.
    static const int kPov[] = {Pov_North, Pov_NorthEast, Pov_East, Pov_SouthEast,
                               Pov_South, Pov_SouthWest, Pov_West, Pov_NorthWest};
    int direction = 0;
    for (int i = 0; i < 8 && direction == 0; ++i)
    {
        if (IsPovDirectionPressed(kPov[i]))
            direction = i + 1;
    }
    if (direction == 0)
    {
        // Letting go clears the memory, so that pressing the same direction again steps at once.
        m_navigationDirection = 0;
        m_navigationStart = -1.0f;
        m_navigationRepeat = -1.0f;
        return;
    }
    const float now = RealNow();
    bool step = false;
    if (direction != m_navigationDirection)
    {
        // A new direction steps at once and starts the wait anew, also when the player rolls from
        // one direction into the next without letting go.
        m_navigationDirection = direction;
        m_navigationStart = now;
        m_navigationRepeat = -1.0f;
        step = true;
    }
    else if (now - m_navigationStart >= kNavigationFirstRepeat && now - m_navigationRepeat >= kNavigationRepeat)
    {
        // Reached once the direction was held for kNavigationFirstRepeat; from then on it steps
        // again whenever kNavigationRepeat has passed since the last repeat.
        m_navigationRepeat = now;
        step = true;
    }
    if (step)
        screen->HandleDPad(direction);
}

// --- Listeners ----------------------------------------------------------------

bool InputSystem::keyPressed(const OIS::KeyEvent& event)
{
    if (IsInputBlocked())
        return true;
    // The shown console takes every key; only the key that closes it goes on.
    if (ConsoleSystem* console = ConsoleSystem::Get(); console && console->IsVisible())
    {
        console->OnKey(static_cast<int>(event.key), event.text, IsCtrlDown());
        // Escape is left out because it has a fixed meaning further down and is not looked up in
        // the scheme; the console takes it like other keys.
        const bool closes = m_activeScheme && event.key != kKeyEscape &&
                            m_activeScheme->GetControlForKey(static_cast<int>(event.key)) == Control_Console;
        if (!closes)
            return true;
    }
    // Developer keys are tried before the scheme is needed, and a key used there goes no further.
    if (HandleDeveloperKey(static_cast<int>(event.key)))
        return true;
    if (!m_activeScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // Escape means the main menu whatever the scheme binds, so a player cannot lose the way to it.
    const int control =
        event.key == kKeyEscape ? Control_MainMenu : m_activeScheme->GetControlForKey(static_cast<int>(event.key));
    // During the player's own pause just these three controls go on; other keys reach neither the
    // GUI nor the controller.
    if (IsPausedByPlayer() && control != Control_Pause && control != Control_MainMenu && control != Control_Console)
        return true;
    if (CEGUI::GUIContext* context = GuiContext())
    {
        // The GUI gets the key before it is routed, so it goes to the window that has the focus
        // now and not to one that the control is about to open.
        context->injectKeyDown(static_cast<CEGUI::Key::Scan>(event.key));
        // Keys without a character (Home, End, arrows) come with text 0, and
        // Return, Tab, Backspace and Delete with control codes: an edit box
        // would take them in as characters and spoil the name being typed
        // (a save named by End, Shift+Home and a typed name read as empty).
        if (event.text >= 32 && event.text != 127)
            context->injectChar(static_cast<CEGUI::String::value_type>(event.text));
    }
    UISystem* ui = UISystem::Get();
    // Return is offered to the open screen first and to the demo only if the screen did not use
    // it. If either does, the key triggers no control.
    if (event.key == kKeyReturn && (ui->HandleConfirmKey() || HandleDemoReturnKey()))
    {
        UpdatePointerKeeping();
        return true;
    }
    // A key that skips a line of speech does nothing more.
    if (SkipConversationSpeech(control))
        return true;
    // Ctrl+F8 on the load screen copies the demo saves in.
    if (event.key == kKeyF8 && IsCtrlDown() && ui->HasScreens() && ui->IsScreenActive(UIScreen_Load))
        ui->GetScreen<UILoad>()->AddDemoSaves();
    // System actions come before the controller, which is then looked up anew.
    RouteControl(control);
    if (m_activeController)
        m_activeController->OnKey(event);
    UpdatePointerKeeping();
    return true;
}

bool InputSystem::keyReleased(const OIS::KeyEvent& event)
{
    if (IsInputBlocked() || IsPausedByPlayer())
        return true;
    // A release is told to the GUI alone. Controllers get no release: they read held keys through
    // IsControlPressed.
    if (CEGUI::GUIContext* context = GuiContext())
        context->injectKeyUp(static_cast<CEGUI::Key::Scan>(event.key));
    return true;
}

bool InputSystem::mouseMoved(const OIS::MouseEvent& event)
{
    if (IsInputBlocked() || IsPausedByPlayer() || !UISystem::Get()->IsMouseCaptured())
    {
        // Motion that the cursor does not follow is dropped, with no share of it carried over.
        m_cursorTakenX = 0;
        m_cursorTakenY = 0;
        return true;
    }
    CEGUI::GUIContext* context = GuiContext();
    if (!context)
        return true;
    MoveCursorBy(event.state);
    // The frame's motion is told once, at its end: the next frame starts
    // from nothing taken.
    m_cursorTakenX = 0;
    m_cursorTakenY = 0;
    // The wheel is passed on as one step by its sign, however far it turned in this frame.
    if (event.state.Z.rel > 0)
        context->injectMouseWheelChange(1.0f);
    else if (event.state.Z.rel < 0)
        context->injectMouseWheelChange(-1.0f);
    return true;
}

// Moves the cursor by the part of the frame's motion that it has not followed yet. If a click came
// when the motion stood at 10 and the frame ends at 14, the click moves it by 10 and the end by
// the remaining 4.
void InputSystem::MoveCursorBy(const OIS::MouseState& state)
{
    CEGUI::GUIContext* context = GuiContext();
    // Asked again here because the button listeners call this after RouteControl, which may have
    // paused the game or changed what captures the mouse.
    if (!context || IsPausedByPlayer() || !UISystem::Get()->IsMouseCaptured())
        return;
    // Dragging the galaxy map turns the map, not the cursor.
    if (GetActiveControllerKind() == ControllerGalaxyView && GalaxyViewController::IsDraggingView())
        return;
    const int dx = state.X.rel - m_cursorTakenX;
    const int dy = state.Y.rel - m_cursorTakenY;
    m_cursorTakenX = state.X.rel;
    m_cursorTakenY = state.Y.rel;
    if (dx == 0 && dy == 0)
        return;
    // The player's cursor speed scales the motion here only; steering reads the device's own
    // values.
    const float speed = OptionSystem::Get()->m_cursorMovementSpeed;
    context->injectMouseMove(static_cast<float>(dx) * speed, static_cast<float>(dy) * speed);
}

void InputSystem::InjectMouseButton(int button, bool down) const
{
    CEGUI::GUIContext* context = GuiContext();
    if (!context)
        return;
    // The fourth button and beyond act as the left button.
    static const CEGUI::MouseButton kButtons[] = {CEGUI::LeftButton, CEGUI::RightButton, CEGUI::MiddleButton,
                                                  CEGUI::X1Button};
    // Numbers 0 to 3 take their entry in the table, so 3 gives X1Button. From 4 up, and below 0,
    // the left button is used.
    const CEGUI::MouseButton cegui = button >= 0 && button < 4 ? kButtons[button] : CEGUI::LeftButton;
    if (down)
        context->injectMouseButtonDown(cegui);
    else
        context->injectMouseButtonUp(cegui);
}

bool InputSystem::mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID button)
{
    if (IsInputBlocked())
        return true;
    // Noted before the checks below, so that a press that leads to nothing counts too.
    m_timeLastMouseButton = RealNow();
    if (!m_activeScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    const int control = m_activeScheme->GetControlForMouseButton(button);
    if (IsPausedByPlayer() && control != Control_Pause && control != Control_MainMenu)
        return true;
    // A click that ends a line of speech does not also press what lies under the cursor.
    if (SkipConversationSpeech(control))
        return true;
    // A click on the slides only skips them.
    if (SkipSlideShow())
        return true;
    RouteControl(control);
    // A frame's pointer motion is told after its buttons, though the
    // pointer may have moved before the press: a quick move and click, or
    // both within one slow frame, must press where the pointer went.
    MoveCursorBy(event.state);
    // Asked after the control was routed, since that may have opened or closed the screen that
    // captures the mouse.
    if (UISystem::Get()->IsMouseCaptured())
        InjectMouseButton(button, true);
    if (m_activeController)
        m_activeController->OnMouseButton(event, button);
    UpdatePointerKeeping();
    return true;
}

bool InputSystem::mouseReleased(const OIS::MouseEvent& event, OIS::MouseButtonID button)
{
    if (IsInputBlocked() || IsPausedByPlayer() || !UISystem::Get()->IsMouseCaptured())
        return true;
    // The cursor catches up before the button goes up, so that a quick drag ends where the pointer
    // was let go.
    MoveCursorBy(event.state);
    InjectMouseButton(button, false);
    UpdatePointerKeeping();
    return true;
}

bool InputSystem::buttonPressed(const OIS::JoyStickEvent& event, int button)
{
    if (IsInputBlocked() || !m_joyStick)
        return true;
    // Unlike a mouse click, a joystick button that skips the slides goes on and also does what it
    // is bound to.
    SkipSlideShow();
    if (!m_activeScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    const int control = m_activeScheme->GetControlForJoyStickButton(button);
    // A second press of the main menu button within kMainMenuRepeat is dropped, so that one push
    // that arrives twice does not open the menu and close it again.
    if (control == Control_MainMenu)
    {
        const float now = RealNow();
        const bool repeated = m_timeLastMainMenuButton >= 0.0f && now - m_timeLastMainMenuButton < kMainMenuRepeat;
        // Dropped presses renew the time as well: a quick row of them stays ignored until a pause
        // of that length. A negative time means that there was no press yet.
        m_timeLastMainMenuButton = now;
        if (repeated)
            return true;
    }
    if (IsPausedByPlayer() && control != Control_Pause && control != Control_MainMenu)
        return true;
    if (SkipConversationSpeech(control))
        return true;
    RouteControl(control);
    UISystem* ui = UISystem::Get();
    UIScreen* screen = ui->GetTopInteractiveScreen();
    // With a pad scheme and a screen on top, a button works as the select button or a left click.
    // The two menu controls keep their own meaning.
    if (!m_activeScheme->UsesMouse() && screen && control != Control_MainMenu && control != Control_CentralMenu)
    {
        // In this mode the pad reports its D-pad as buttons 11 to 14. They must not click;
        // NavigateScreens reads them as directions, so only the time is noted.
        if (IsXboxPadInUse() && IsDirectInputForced() && button >= 11 && button <= 14)
            m_timeLastDPad = RealNow();
        else if (!screen->OnSelectButtonDown())
            InjectMouseButton(OIS::MB_Left, true);
        // A screen keeps the press from the controller, except for the two that need it: one binds
        // the button, the other steers the map.
        if (!ui->IsScreenActive(UIScreen_ControlEdit) && !ui->IsScreenActive(UIScreen_GalaxyViewControls))
            return true;
    }
    if (m_activeController)
        m_activeController->OnJoyStickButton(event, button);
    return true;
}

bool InputSystem::buttonReleased(const OIS::JoyStickEvent&, int button)
{
    if (IsInputBlocked() || IsPausedByPlayer())
        return true;
    if (!m_activeScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    const int control = m_activeScheme->GetControlForJoyStickButton(button);
    UIScreen* screen = UISystem::Get()->GetTopInteractiveScreen();
    // Mirrors the conditions under which buttonPressed used the button on a screen; elsewhere a
    // release means nothing, since held buttons are polled.
    if (m_activeScheme->UsesMouse() || !screen || control == Control_MainMenu || control == Control_CentralMenu)
        return true;
    if (screen->OnSelectButtonUp())
        return true;
    if (IsXboxPadInUse() && IsDirectInputForced() && button >= 11 && button <= 14)
        return true;
    // Ends the left click that stood in for the select button.
    InjectMouseButton(OIS::MB_Left, false);
    return true;
}

bool InputSystem::povMoved(const OIS::JoyStickEvent& event, int pov)
{
    if (IsInputBlocked())
        return true;
    // Later than the last stick move, this time keeps EmulateMouse from moving the cursor until
    // the stick is pushed again.
    m_timeLastDPad = RealNow();
    UISystem* ui = UISystem::Get();
    // An open screen gets its directions from NavigateScreens, which polls the hat and repeats.
    // The control editing screen lets the press through, as it may be the new binding.
    if (ui->GetTopInteractiveScreen() && !ui->IsScreenActive(UIScreen_ControlEdit))
        return true;
    if (!m_activeScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // The OIS state has four hats, so a greater number must not index mPOV.
    if (pov < 0 || pov >= 4)
        return true;
    const int control = m_activeScheme->GetControlForDPad(event.state.mPOV[pov].direction);
    RouteControl(control);
    if (m_activeController)
        m_activeController->OnDPad(event, pov);
    return true;
}

// --- System controls ----------------------------------------------------------

void InputSystem::RouteControl(int control)
{
    // Keys, mouse buttons, joystick buttons, axes and the D-pad come through here before the
    // active controller's own handler.
    HandleSystemControl(control);
    HandleTestControl(control);
}

// Carries out the controls that work whichever controller is active. Controls it does not know
// fall through without effect and are left to the controller.
void InputSystem::HandleSystemControl(int control)
{
    // A story camera sequence plays to its end: the player may pause it or
    // take a picture of it, nothing more.
    if (StoryCamSystem::Get()->IsSequenceRunning() && control != Control_Pause && control != Control_ScreenShot)
        return;
    UISystem* ui = UISystem::Get();
    // While the control editing screen waits for a new binding, the UI
    // controls' inputs are captured like any other.
    if (ui->HasScreens() && ui->IsScreenActive(UIScreen_ControlEdit) &&
        ui->GetScreen<UIControlEdit>()->IsChangeDialogVisible() &&
        (control == Control_MainMenu || control == Control_UIVisibility || control == Control_ScreenShot ||
         control == Control_Pause))
        return;
    switch (control)
    {
    case Control_MainMenu:
        // The player's own pause is lifted first, so that the menu does not open over a game that
        // he stopped by hand.
        if (IsPausedByPlayer())
            TogglePause();
        // The open screen may use the key to go one step back; only if nothing did is it handled
        // as Escape.
        if (!ui->HandleBackKey())
            ui->HandleEscape();
        break;
    case Control_UIVisibility:
        ui->ToggleRootVisible();
        break;
    case Control_ScreenShot:
        ui->TakeScreenshot();
        break;
    case Control_Pause:
        TogglePause();
        break;
    default:
        break;
    }
}

// Starts or ends the player's pause, and refuses in three cases: the UI holds a pause of its own,
// there is no scene, or the picture is faded out while time runs.
void InputSystem::TogglePause()
{
    UISystem* ui = UISystem::Get();
    if (ui->GetPauseCount() > 0)
    {
        // Time was stopped by the UI and must not be let go from here; the sound tells the player
        // that the press was heard.
        SoundSystem::Get()->PlayUISound(UISound_Error, false);
        return;
    }
    TimeSystem* time = TimeSystem::Get();
    if (!SceneSystem::Get()->GetCurrentScene())
        return;
    // A pause cannot begin in the dark, but one that is already on can still be ended.
    if (ui->IsFadedOut() && !time->IsPaused())
        return;
    time->SetPaused(!time->IsPaused(), true);
    // Asked after the switch: the accept sound marks a pause that began, the close sound one that
    // ended.
    SoundSystem::Get()->PlayUISound(time->IsPaused() ? UISound_Accept : UISound_Close, false);
}

// --- Device queries -----------------------------------------------------------

bool InputSystem::IsControlPressed(int control) const
{
    if (!m_activeScheme)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // One pressed input of those bound to the control is enough. The devices are asked for their
    // held state, and a device that is absent counts as not pressed.
    for (const DeviceInput& input : m_activeScheme->GetControlMapEntry(control).m_inputs)
    {
        switch (input.m_device)
        {
        case Device_Keyboard:
            if (m_keyboard && m_keyboard->isKeyDown(static_cast<OIS::KeyCode>(input.m_keyCode)))
                return true;
            break;
        case Device_Mouse:
            if (IsMouseButtonDown(input.m_button))
                return true;
            break;
        case Device_JoyStick:
            // A joystick slot holds either a button or an axis, the unused one being negative. A
            // slot with neither is a broken binding.
            if (input.m_button >= 0)
            {
                if (IsJoyStickButtonDown(input.m_button))
                    return true;
            }
            else if (input.m_axis >= 0)
            {
                if (IsJoyStickAxisPressed(input.m_axis))
                    return true;
            }
            else
                GAME_ASSERT_FAIL();
            break;
        case Device_DPad:
            // For the D-pad m_button holds the direction, not a button number.
            if (IsPovDirectionPressed(input.m_button))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Reads the unscaled position of an axis or slider. A missing joystick, a negative index or one
// beyond what the device has reads as 0, so schemes made for another joystick do no harm here.
float InputSystem::GetRawAxisValue(const JoyStickSteerInput& input) const
{
    if (!m_joyStick || input.m_index < 0)
        return 0.0f;
    const OIS::JoyStickState& state = m_joyStick->getJoyStickState();
    float raw = 0.0f;
    if (input.m_slider)
    {
        if (input.m_index >= m_joyStick->getNumberOfComponents(OIS::OIS_Slider) || input.m_index >= 4)
            return 0.0f;
        const OIS::Slider& slider = state.mSliders[input.m_index];
        // An OIS slider has two values, and the one further from 0 counts: 100 and -300 give -300.
        // When both are equally far, abY is taken.
        raw = static_cast<float>(std::abs(slider.abX) > std::abs(slider.abY) ? slider.abX : slider.abY);
    }
    else
    {
        if (input.m_index >= static_cast<int>(state.mAxes.size()))
            return 0.0f;
        raw = static_cast<float>(state.mAxes[input.m_index].abs);
    }
    // Turning -32768 round gives 32768, one more than an axis reports itself; GetAxisValue divides
    // by a range that allows for it.
    return input.m_invert ? -raw : raw;
}

// Scales an axis or slider to -1..1, with the dead space of the active scheme taken off. Without a
// joystick, or with a negative index, it gives 0.
float InputSystem::GetAxisValue(const JoyStickSteerInput& input) const
{
    if (!m_joyStick || input.m_index < 0)
        return 0.0f;
    const float raw = GetRawAxisValue(input);
    float deadZone = 0.0f;
    float range = 32768.0f;
    if (!input.m_slider && m_activeScheme)
    {
        // A dead space of 1 stands for a quarter of the way. At 0.2 the dead zone is floor(1638.4)
        // = 1638 and the range 31130, so a raw 17203 gives 15565 / 31130 = 0.5.
        deadZone = std::floor(m_activeScheme->GetDeadSpace() * 32768.0f * 0.25f);
        range = 32768.0f - deadZone;
    }
    if (std::abs(raw) <= deadZone)
        return 0.0f;
    // Taking the dead zone off first lets the value grow from 0 at its edge instead of jumping;
    // dividing by the rest still reaches 1 at 32768.
    const float value = raw > 0.0f ? (raw - deadZone) / range : (raw + deadZone) / range;
    GAME_ASSERT(value >= -1.0f && value <= 1.0f);
    return value;
}

// Gives the strength for an action from the control it steers by. Where there is no person, no
// such action or no person controller, the answer is full strength, 1.
float InputSystem::GetActionControlValue(const Person* person, int actionType) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    // Analog strength comes from the person controller; every other
    // controller acts at full strength.
    if (GetActiveControllerKind() != ControllerPerson)
        return 1.0f;
    const Action* action = ActionDirectory::Get()->GetAction(person, actionType);
    if (!action)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    return GetSteerControlValue(person, action->GetSteer());
}

float InputSystem::GetSteerControlValue(const Person* person, int steer) const
{
    // A steer command has the number of the control whose analog value
    // scales it.
    if (GetActiveControllerKind() != ControllerPerson)
        return 1.0f;
    // The cast holds because the kind was checked just above; a kind number must stay with one
    // controller class.
    return static_cast<const PersonController*>(m_activeController.get())->GetControlValue(person, steer);
}

bool InputSystem::IsCtrlDown() const
{
    return m_keyboard && (m_keyboard->isKeyDown(OIS::KC_LCONTROL) || m_keyboard->isKeyDown(OIS::KC_RCONTROL));
}

bool InputSystem::IsShiftDown() const
{
    return m_keyboard && (m_keyboard->isKeyDown(OIS::KC_LSHIFT) || m_keyboard->isKeyDown(OIS::KC_RSHIFT));
}

bool InputSystem::IsAltDown() const
{
    // OIS names the Alt keys MENU.
    return m_keyboard && (m_keyboard->isKeyDown(OIS::KC_LMENU) || m_keyboard->isKeyDown(OIS::KC_RMENU));
}

bool InputSystem::IsMouseButtonDown(int button) const
{
    // OIS tests one bit of a mask by this number, so it must be within range before it is asked.
    return m_mouse && button >= 0 && button <= DeviceInput::kMaxMouseButton &&
           m_mouse->getMouseState().buttonDown(static_cast<OIS::MouseButtonID>(button));
}

bool InputSystem::IsJoyStickButtonDown(int button) const
{
    if (!m_joyStick || button < 0)
        return false;
    const std::vector<bool>& buttons = m_joyStick->getJoyStickState().mButtons;
    // A scheme may name a button that the open joystick lacks; it then reads as not pressed.
    return button < static_cast<int>(buttons.size()) && buttons[button];
}

bool InputSystem::IsJoyStickAxisPressed(int axis) const
{
    if (!m_joyStick || axis < 0)
        return false;
    const std::vector<OIS::Axis>& axes = m_joyStick->getJoyStickState().mAxes;
    // Either side of the centre counts, with the same threshold that UpdateAxisEdges uses for
    // presses.
    return axis < static_cast<int>(axes.size()) && std::abs(static_cast<float>(axes[axis].abs)) > kAxisPressed;
}

// Tells whether the D-pad points exactly that way. A diagonal is a direction of its own: while it
// points north-east, neither north nor east is pressed.
bool InputSystem::IsPovDirectionPressed(int direction) const
{
    if (!m_joyStick)
        return false;
    if (IsXboxPadInUse() && IsDirectInputForced())
    {
        // This pad reports its D-pad as buttons 11 West, 12 East, 13 North
        // and 14 South.
        const bool west = IsJoyStickButtonDown(11);
        const bool east = IsJoyStickButtonDown(12);
        const bool north = IsJoyStickButtonDown(13);
        const bool south = IsJoyStickButtonDown(14);
        // The four buttons must match the direction exactly, so opposite buttons pressed together,
        // such as north and south, give no direction.
        switch (direction)
        {
        case Pov_North:
            return north && !south && !east && !west;
        case Pov_South:
            return south && !north && !east && !west;
        case Pov_East:
            return east && !north && !west && !south;
        case Pov_West:
            return west && !east && !north && !south;
        case Pov_NorthEast:
            return east && north && !west && !south;
        case Pov_SouthEast:
            return east && south && !north && !west;
        case Pov_NorthWest:
            return west && north && !east && !south;
        case Pov_SouthWest:
            return west && south && !east && !north;
        default:
            return false;
        }
    }
    // The device may report more hats than the four that the OIS state has room for.
    const int povs = std::min(m_joyStick->getNumberOfComponents(OIS::OIS_POV), 4);
    for (int i = 0; i < povs; ++i)
    {
        if (m_joyStick->getJoyStickState().mPOV[i].direction == direction)
            return true;
    }
    return false;
}

bool InputSystem::IsXboxPadInUse() const
{
    // An attached pad does not count while the player uses a mouse scheme.
    return m_activeScheme && !m_activeScheme->UsesMouse() && IsXboxPadAttached();
}

bool InputSystem::IsXboxPadAttached() const
{
    return m_joyStick && MatchesXbox(m_joyStick->vendor());
}

bool InputSystem::IsXbox360PadAttached() const
{
    return m_joyStick && MatchesXbox360(m_joyStick->vendor());
}

bool InputSystem::IsDirectInputForced() const
{
    // Linux numbers these pads like the forced mode does, with the D-pad as
    // a hat: the forced columns apply there too.
    return OptionSystem::Get()->m_forceDirectInputForJoystick;
}

// --- Controlled mobile and controllers ------------------------------------------

std::unique_ptr<InputController> InputSystem::CreateController(int kind)
{
    switch (kind)
    {
    case ControllerShip:
        return std::make_unique<ShipController>();
    case ControllerPerson:
        return std::make_unique<PersonController>();
    case ControllerVehicle:
        return std::make_unique<VehicleController>();
    case ControllerWatchCam:
        return std::make_unique<WatchCamController>();
    case ControllerDeathCam:
        return std::make_unique<DeathCamController>();
    case ControllerUIControl:
        return std::make_unique<UIControlController>();
    case ControllerGalaxyView:
        return std::make_unique<GalaxyViewController>();
    // An unknown kind gives null, which SetController takes as having no controller.
    default:
        return nullptr;
    }
}

// Sets the active controller aside instead of deleting it: it may be the one whose handler asked
// for the change and is still running. Tick frees it when the frame's work is done.
void InputSystem::RetireController()
{
    if (m_activeController)
        m_retiredControllers.push_back(std::move(m_activeController));
}

// Makes this the one active controller, owned from here on, and activates the scheme that suits
// its kind. Null leaves none active and the scheme as it was.
void InputSystem::SetController(std::unique_ptr<InputController> controller)
{
    RetireController();
    m_activeController = std::move(controller);
    if (!m_activeController)
        return;
    switch (m_activeController->GetKind())
    {
    case ControllerShip:
    // The galaxy map is steered with the ship's scheme.
    case ControllerGalaxyView:
        ActivateShipControlScheme();
        break;
    case ControllerPerson:
    case ControllerUIControl:
    case ControllerVehicle:
    case ControllerWatchCam:
        ActivatePersonControlScheme();
        break;
    // The death camera has no scheme of its own and goes on with the active one.
    default:
        break;
    }
}

void InputSystem::SetController(int kind)
{
    SetController(CreateController(kind));
}

int InputSystem::GetActiveControllerKind() const
{
    return m_activeController ? m_activeController->GetKind() : ControllerNone;
}

// Empties what the mouse and the joystick report as moved or held. The keyboard is not touched, so
// a key held through the change still reads as pressed.
void InputSystem::ClearDeviceStates()
{
    if (m_mouse)
    {
        // The library hands its state out read-only; clearing it is how a
        // new controller starts without the old one's held buttons.
        OIS::MouseState& state = const_cast<OIS::MouseState&>(m_mouse->getMouseState());
        state.X.clear();
        state.Y.clear();
        state.Z.clear();
        state.buttons = 0;
    }
    if (m_joyStick)
        const_cast<OIS::JoyStickState&>(m_joyStick->getJoyStickState()).clear();
}

// Hands the player's input to a person or a ship: it remembers the MID, chooses the matching
// controller and scheme and clears the held buttons. The camera follows only if the caller wants
// it to.
void InputSystem::SetControlledMobile(Mobile* mobile, bool reaimCamera)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CameraSystem* cameras = CameraSystem::Get();
    // A mobile that is already being watched is not watched anew.
    if (reaimCamera && !cameras->IsWatching(mobile))
        cameras->Watch(mobile->GetMID());
    m_controlledMID = mobile->GetMID();
    if (mobile->IsMobileType(MobileType_Person))
    {
        Person* person = mobile->AsPerson();
        SetController(ControllerPerson);
        ActivatePersonControlScheme();
        // Requests made before the player took over would otherwise still be carried out.
        ActionSystem::Get()->CancelActionRequests(person);
    }
    else if (mobile->IsMobileType(MobileType_Ship))
    {
        SetController(ControllerShip);
        ActivateShipControlScheme();
    }
    else
        GAME_ASSERT_FAIL();
    // Done last, so that the new controller starts without the buttons held under the old one.
    ClearDeviceStates();
}

// Gives input back to the controlled mobile when a temporary controller ends. It acts only while
// that kind is still active, so a late call does not push out a controller set since.
void InputSystem::RestoreControlledMobileController(int kind, bool reaimCamera)
{
    if (GetActiveControllerKind() != kind)
        return;
    // The mobile is looked up by its MID, since it may be gone by now; then no controller remains.
    Mobile* mobile = UniverseSystem::Get()->GetMobile(m_controlledMID);
    if (mobile && (mobile->IsMobileType(MobileType_Person) || mobile->IsMobileType(MobileType_Ship)))
        SetControlledMobile(mobile, reaimCamera);
    else
        RetireController();
}

void InputSystem::ClearControlledMobile()
{
    m_controlledMID = 0;
    RetireController();
}

bool InputSystem::IsControlled(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Mobiles are compared by MID, as the system keeps no pointer to the controlled one.
    return IsControlledMID(mobile->GetMID());
}

// Gives the controlled person or, if ships are included, the pilot of the controlled ship. It is
// null when nothing is controlled or the mobile no longer exists.
Person* InputSystem::GetControlledPerson(bool includeShips) const
{
    Mobile* mobile = UniverseSystem::Get()->GetMobile(m_controlledMID);
    if (!mobile)
        return nullptr;
    if (mobile->IsMobileType(MobileType_Person))
        return mobile->AsPerson();
    // The player's own ship names no pilot: he flies it.
    if (includeShips && mobile->IsMobileType(MobileType_Ship))
        return UniverseSystem::Get()->GetPilotOfShip(mobile->AsShip(), false);
    return nullptr;
}

Ship* InputSystem::GetControlledShip() const
{
    Mobile* mobile = UniverseSystem::Get()->GetMobile(m_controlledMID);
    return mobile && mobile->IsMobileType(MobileType_Ship) ? mobile->AsShip() : nullptr;
}

// Goes by what the camera watches, not by what is controlled: the watched person, or else the
// pilot of the watched ship. It gives null if neither leads to a person.
const MissionData* InputSystem::GetPlayerMissionData() const
{
    CameraSystem* cameras = CameraSystem::Get();
    const Mobile* person = cameras->GetWatchedPerson(true);
    if (const Ship* ship = person ? nullptr : cameras->GetWatchedShip())
        person = UniverseSystem::Get()->GetMobile(ship->GetPilotMID());
    return person && person->IsMobileType(MobileType_Person) ? person->AsPerson()->GetMissionData() : nullptr;
}

// Also true for a mobile carried by others, since it climbs to the outermost one and compares that
// one's scene. A MID of 0, or one that names nothing, gives false.
bool InputSystem::IsInPlayersScene(MID mid) const
{
    const Mobile* mobile = mid != 0 ? UniverseSystem::Get()->GetMobile(mid) : nullptr;
    // A passenger is where what carries it is.
    while (mobile && mobile->GetParent())
        mobile = mobile->GetParent();
    const Scene* current = SceneSystem::Get()->GetCurrentScene();
    return mobile && current && mobile->GetScene() == current;
}

bool InputSystem::IsPlayerOnPlanet(MID planet) const
{
    Scene* current = SceneSystem::Get()->GetCurrentScene();
    // Only a landscape belongs to a planet, so in another kind of scene this ends as false.
    const Landscape* landscape = current && current->IsLandscape() ? current->AsLandscape() : nullptr;
    const Mobile* surface = landscape ? landscape->GetPlanet() : nullptr;
    // The test for 0 keeps an unset MID from matching.
    return planet != 0 && surface && surface->GetMID() == planet;
}

int InputSystem::GetControlledFaction() const
{
    if (m_controlledMID == 0)
        return 0;
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(m_controlledMID);
    // Nothing controlled and a mobile that is gone both give 0.
    return mobile ? mobile->GetFaction() : 0;
}

bool InputSystem::IsFirePressed() const
{
    return IsControlPressed(Control_Fire);
}

// Only the person controller keeps such a time; under other kinds there is none, which differs
// from a time of 0.
std::optional<float> InputSystem::GetAttackStartTime() const
{
    if (GetActiveControllerKind() != ControllerPerson)
        return std::nullopt;
    return static_cast<const PersonController*>(m_activeController.get())->GetAttackStartTime();
}

void InputSystem::StopPersonAttack()
{
    // The kind is checked before the cast, so a call under another controller does nothing.
    if (m_activeController && m_activeController->GetKind() == InputController::Kind_Person)
        static_cast<PersonController*>(m_activeController.get())->StopAttack();
}

void InputSystem::CenterShipMouse()
{
    // As above, the kind guards the cast, and the call does nothing unless a ship is being
    // steered.
    if (m_activeController && m_activeController->GetKind() == InputController::Kind_Ship)
        static_cast<ShipController*>(m_activeController.get())->CenterMouse();
}

void InputSystem::SteerDeathCam()
{
    SetController(ControllerDeathCam);
}

// --- Save game ------------------------------------------------------------------

XmlElement InputSystem::SaveState()
{
    XmlElement element = XmlElement::Create("InputSystem");
    // A save should name the controlled object: LoadState reports one without it as bad data.
    GAME_ASSERT(m_controlledMID != 0);
    XML::WriteMID(element, "controlled_MID", m_controlledMID);
    return element;
}

// Takes up control of the saved object. The objects must have been loaded before, because the MID
// is looked up at once.
void InputSystem::LoadState(const XmlElement& element)
{
    MID mid = 0;
    XML::ReadMID(element, "controlled_MID", mid, false);
    if (mid == 0)
    {
        // Only the new game's file may leave the player without an object:
        // the new game gives the player one. Any other save had one.
        if (!LoadSaveSystem::Get()->IsLoadingInitialGame())
            GAME_BAD_DATA("no controlled_MID: the player controls nothing");
        return;
    }
    if (Mobile* mobile = UniverseSystem::Get()->GetMobile(mid))
        SetControlledMobile(mobile, false);
    else
        GAME_BAD_DATA("controlled_MID " + std::to_string(mid) + " names no object");
}

// --- Control schemes --------------------------------------------------------------

std::string InputSystem::GetControlsFolder() const
{
    return LoadSaveSystem::Get()->GetSettingsFolder() + "/Controls";
}

// Types 1 to 6 name the user's files in the settings folder, types 7 to 12 the defaults that
// belong to them in the same order.
std::string InputSystem::GetControlSchemeFilePath(int type) const
{
    static const char* const kUserFiles[] = {"controls_person_keyboard.xml", "controls_person_gamepad.xml",
                                             "controls_person_joystick.xml", "controls_ship_keyboard.xml",
                                             "controls_ship_gamepad.xml",    "controls_ship_joystick.xml"};
    if (type >= Scheme_PersonKeyboard && type <= Scheme_ShipJoystick)
        return GetControlsFolder() + "/" + kUserFiles[type - 1];
    if (type >= Scheme_PersonKeyboardDefault && type <= Scheme_ShipJoystickDefault)
    {
        // Type 9 takes entry 2, "controls_person_joystick.xml"; cutting the last 4 letters and
        // adding the ending gives "controls_person_joystick_default.xml".
        const std::string name = kUserFiles[type - Scheme_PersonKeyboardDefault];
        return m_defaultSchemeFolder + name.substr(0, name.size() - 4) + "_default.xml";
    }
    GAME_ASSERT_FAIL();
    return GetControlsFolder() + "/controls_bad_lookup.xml";
}

// Reads the defaults, then the user's schemes, then the choice between them. The order matters, as
// a user scheme that cannot be read is made from its default.
void InputSystem::LoadControlSchemes()
{
    // It points into m_userSchemes, which is emptied below, so it must not outlive the old
    // entries.
    m_activeScheme = nullptr;
    m_defaultSchemes.clear();
    m_userSchemes.clear();
    // Gives false, with the reason logged, when the document does not open; the scheme is then
    // still untouched.
    const auto read = [](const std::string& path, ControlScheme& scheme) {
        std::string error;
        const XmlElement root = XML::TryOpenDocument(path, "control_scheme", error);
        if (!root)
        {
            LogErr(error, 3);
            return false;
        }
        XML::ReadingFile reading(path);
        scheme.LoadXML(root);
        return true;
    };
    for (int type = Scheme_PersonKeyboardDefault; type <= Scheme_ShipJoystickDefault; ++type)
    {
        const std::string path = GetControlSchemeFilePath(type);
        ControlScheme scheme;
        if (LoadSaveSystem::FileExists(path) && read(path, scheme))
            m_defaultSchemes[type] = scheme;
        else
            GAME_BAD_DATA("the default control scheme " + path + " is missing");
    }
    for (int type = Scheme_PersonKeyboard; type <= Scheme_ShipJoystick; ++type)
    {
        const std::string path = GetControlSchemeFilePath(type);
        ControlScheme scheme;
        if (LoadSaveSystem::FileExists(path) && read(path, scheme))
        {
            // The file may not say which scheme it holds: it holds this one.
            scheme.SetType(type);
            m_userSchemes[type] = scheme;
        }
        else
        {
            // The entry is made first, because ResetControlSchemeToDefault looks it up and does
            // not create it.
            m_userSchemes[type].SetType(type);
            ResetControlSchemeToDefault(type);
        }
    }
    const std::string controlsPath = GetControlsFolder() + "/controls.xml";
    // Without this file the members keep the values they have, which are then checked below like
    // those that were read.
    if (LoadSaveSystem::FileExists(controlsPath))
    {
        std::string error;
        const XmlElement root = XML::TryOpenDocument(controlsPath, "controls", error);
        if (root)
        {
            XML::ReadingFile reading(controlsPath);
            FieldReader io(root);
            Fields(io);
        }
        else
            LogErr(error, 3);
    }
    // The type serves as a key into m_userSchemes, so one out of range would leave the person
    // controllers without their scheme.
    if (m_personSchemeType < Scheme_PersonKeyboard || m_personSchemeType > Scheme_PersonJoystick)
    {
        GAME_BAD_DATA("person_control_scheme is not a person scheme; the keyboard is used");
        m_personSchemeType = Scheme_PersonKeyboard;
    }
    if (m_shipSchemeType < Scheme_ShipKeyboard || m_shipSchemeType > Scheme_ShipJoystick)
    {
        GAME_BAD_DATA("ship_control_scheme is not a ship scheme; the keyboard is used");
        m_shipSchemeType = Scheme_ShipKeyboard;
    }
    // Gives m_activeScheme a value before there is a controller; SetController changes it later.
    ActivatePersonControlScheme();
}

// The pointer leads into the map: changes through it act on the scheme in use, and it ends with
// the next LoadControlSchemes.
ControlScheme* InputSystem::GetControlScheme(int type)
{
    const auto it = m_userSchemes.find(type);
    if (it == m_userSchemes.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &it->second;
}

ControlScheme* InputSystem::GetDefaultControlScheme(int type)
{
    const auto it = m_defaultSchemes.find(type);
    if (it == m_defaultSchemes.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &it->second;
}

void InputSystem::ActivatePersonControlScheme()
{
    // If the lookup fails the scheme active so far stays, so m_activeScheme does not become null
    // here.
    if (ControlScheme* scheme = GetControlScheme(m_personSchemeType))
        m_activeScheme = scheme;
}

void InputSystem::ActivateShipControlScheme()
{
    if (ControlScheme* scheme = GetControlScheme(m_shipSchemeType))
        m_activeScheme = scheme;
}

void InputSystem::SetPersonSchemeType(int type)
{
    // A type without a loaded scheme changes nothing.
    if (!GetControlScheme(type))
        return;
    m_personSchemeType = type;
    // The choice is kept for later; it takes effect at once only while a person is being steered.
    if (GetActiveControllerKind() == ControllerPerson)
        ActivatePersonControlScheme();
}

void InputSystem::SetShipSchemeType(int type)
{
    if (!GetControlScheme(type))
        return;
    m_shipSchemeType = type;
    // Takes effect at once only while a ship is being steered; otherwise the next ship controller
    // picks it up.
    if (GetActiveControllerKind() == ControllerShip)
        ActivateShipControlScheme();
}

// Overwrites a user scheme with its default in place, so pointers to it, such as m_activeScheme,
// stay good. Nothing is written to disk here.
void InputSystem::ResetControlSchemeToDefault(int type)
{
    if (type < Scheme_PersonKeyboard || type > Scheme_ShipJoystick)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ControlScheme* scheme = GetControlScheme(type);
    // Type 3 is reset from 3 + 6 = 9.
    const ControlScheme* defaults = GetDefaultControlScheme(type + Scheme_DefaultOffset);
    // Without its default the user's scheme stays as it is.
    if (!scheme || !defaults)
        return;
    *scheme = *defaults;
    // The copy brought the default's own type along, and saving and lookup go by the user's type.
    scheme->SetType(type);
    // The joystick schemes are then fitted to the joystick that is open; forcing this leaves the
    // detected flags alone.
    if (type == Scheme_PersonJoystick)
        AutoDetectPersonJoyStick(true);
    else if (type == Scheme_ShipJoystick)
        AutoDetectShipJoyStick(true);
}

void InputSystem::AutoDetectPersonJoyStick(bool force)
{
    AutoDetectJoyStick(true, force);
}

void InputSystem::AutoDetectShipJoyStick(bool force)
{
    AutoDetectJoyStick(false, force);
}

// Fits the joystick scheme to the number of axes and sliders of the open joystick. Unforced it
// runs once, which the saved flag remembers; forced it runs whatever the flag says.
void InputSystem::AutoDetectJoyStick(bool person, bool force)
{
    bool& detected = person ? m_personJoyStickDetected : m_shipJoyStickDetected;
    if (!force)
    {
        if (detected)
            return;
        detected = true;
        SaveControlSchemes(false);
    }
    ControlScheme* scheme = GetControlScheme(person ? Scheme_PersonJoystick : Scheme_ShipJoystick);
    // There is nothing to count without an open joystick, and the scheme stays as it is.
    if (!scheme || !m_joyStick)
        return;
    const int axes = m_joyStick->getNumberOfComponents(OIS::OIS_Axis);
    const int sliders = m_joyStick->getNumberOfComponents(OIS::OIS_Slider);
    // An input left as it is here stays without an index, which the tests below take as not found.
    JoyStickSteerInput forward;
    JoyStickSteerInput roll;
    if (person)
    {
        // Axes 0 and 1 are left alone. With four axes, number 2 moves and number 3 strafes; with
        // fewer, a slider moves if there is one and nothing strafes.
        if (axes >= 4)
        {
            forward = JoyStickSteerInput(false, 2, false);
            roll = JoyStickSteerInput(false, 3, false);
        }
        else if (sliders >= 1)
            forward = JoyStickSteerInput(true, 0, false);
    }
    else if (sliders >= 1)
    {
        // A ship prefers the slider for its forward axis, which leaves axis 2 for the roll.
        // Without a slider, four axes serve as for a person, and three give a roll alone.
        forward = JoyStickSteerInput(true, 0, false);
        if (axes >= 3)
            roll = JoyStickSteerInput(false, 2, false);
    }
    else if (axes >= 4)
    {
        forward = JoyStickSteerInput(false, 2, false);
        roll = JoyStickSteerInput(false, 3, false);
    }
    else if (axes == 3)
        roll = JoyStickSteerInput(false, 2, false);
    // Both are set even when nothing was found, so that no axis from the earlier scheme remains.
    scheme->SetForwardAxis(forward);
    scheme->SetRollAxis(roll);
    if (forward.m_index >= 0)
    {
        // The axis takes over this movement, so the separate inputs for it are removed.
        scheme->ClearControl(Control_Forward);
        scheme->ClearControl(Control_Backward);
        if (!person)
        {
            ControlMapEntry zoomIn = scheme->GetControlMapEntry(Control_ZoomIn);
            // For a ship the D-pad's north and south then zoom. Only the first input slot is
            // replaced; the other slots keep what they had.
            zoomIn.m_inputs[0] = DeviceInput::DPad(Pov_North);
            scheme->SetControlMapEntry(zoomIn);
            ControlMapEntry zoomOut = scheme->GetControlMapEntry(Control_ZoomOut);
            zoomOut.m_inputs[0] = DeviceInput::DPad(Pov_South);
            scheme->SetControlMapEntry(zoomOut);
        }
    }
    // The fourth control means different things: a person strafes by it, a ship rolls, so
    // different inputs are removed.
    if (roll.m_index >= 0)
    {
        if (person)
        {
            scheme->ClearControl(Control_StrafeLeft);
            scheme->ClearControl(Control_StrafeRight);
        }
        else
        {
            scheme->ClearControl(Control_Clockwise);
            scheme->ClearControl(Control_CounterClockwise);
        }
    }
}

// The player's choice of schemes and joystick, in "controls.xml".
template <class Io>
void InputSystem::Fields(Io& io)
{
    // Reading and writing run through this one list, so a field added here is both saved and
    // loaded. Changing a name loses the value in the players' existing files.
    io.Enum("person_control_scheme", m_personSchemeType, EnumMap::ControlSchemeType, kRequired);
    io.Enum("ship_control_scheme", m_shipSchemeType, EnumMap::ControlSchemeType, kRequired);
    io.Field("m_bHasAutoDetectedBestPersonJoyStickSettings", m_personJoyStickDetected);
    io.Field("m_bHasAutoDetectedBestShipJoyStickSettings", m_shipJoyStickDetected);
    io.Field("m_strSelectedJoyStick", m_selectedJoyStickName);
}

// Writes the player's choices and, if asked, his six schemes too. The defaults are not written.
void InputSystem::SaveControlSchemes(bool withSchemes)
{
    const std::string folder = GetControlsFolder();
    // The settings folder is made first, because the controls folder lies in it.
    LoadSaveSystem::CreateDirectory(LoadSaveSystem::Get()->GetSettingsFolder());
    LoadSaveSystem::CreateDirectory(folder);
    XmlElement controls = XmlElement::Create("controls");
    FieldWriter<InputSystem> io(controls, nullptr);
    Fields(io);
    const auto write = [](const XmlElement& root, const std::string& path) {
        const int result = XML::WriteDocument(root, path);
        // A failed write is logged and the rest still goes on, so one bad file does not keep the
        // others from being saved.
        if (result != 0)
        {
            GAME_ASSERT_FAIL();
            LogErr(std::string("XML Save Error (InputSystem::SaveControlSchemes):  ") + xmlp::ErrorText(result), 3);
        }
    };
    write(controls, folder + "/controls.xml");
    if (!withSchemes)
        return;
    // The map's key is the scheme's type, which gives the same file that LoadControlSchemes reads
    // it from.
    for (auto& scheme : m_userSchemes)
        write(scheme.second.SaveXML("control_scheme"), GetControlSchemeFilePath(scheme.first));
}
