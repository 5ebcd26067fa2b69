#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <OISJoyStick.h>
#include <OISKeyboard.h>
#include <OISMouse.h>

#include "core/MediaPaths.h"
#include "core/PlayerControl.h"
#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "input/ControlScheme.h"
#include "input/InputController.h"

namespace OIS
{
class InputManager;
}
namespace x11
{
class WindowDevices;
}
class Mobile;
class Person;
class Ship;

// Keyboard, mouse and one joystick or gamepad: their events drive the UI
// (CEGUI), the system controls (main menu, pause, UI visibility, screenshot)
// and the active controller, which moves what the player commands. Holds the
// control schemes, the controlled mobile and its save element.
class InputSystem : public XML,
                    public SavedSystem,
                    public Singleton<InputSystem>,
                    public OIS::KeyListener,
                    public OIS::MouseListener,
                    public OIS::JoyStickListener,
                    public PlayerControl
{
public:
    // The system itself; PlayerControl::Get() gives its interface.
    using Singleton<InputSystem>::Get;

    // Controller kinds (InputController::Kind).
    enum ControllerKind
    {
        ControllerNone = InputController::Kind_None,
        ControllerShip = InputController::Kind_Ship,
        ControllerPerson = InputController::Kind_Person,
        ControllerUIControl = InputController::Kind_UIControl,
        ControllerVehicle = InputController::Kind_Vehicle,
        ControllerWatchCam = InputController::Kind_WatchCam,
        ControllerGalaxyView = InputController::Kind_GalaxyView,
        ControllerDeathCam = InputController::Kind_DeathCam
    };
    // D-pad directions as the input library reports them.
    enum PovDirection
    {
        Pov_Centered = 0,
        Pov_North = 1,
        Pov_South = 16,
        Pov_East = 256,
        Pov_West = 4096,
        Pov_NorthEast = 257,
        Pov_SouthEast = 272,
        Pov_NorthWest = 4097,
        Pov_SouthWest = 4112
    };
    // An axis counts as pressed beyond half of its positive range.
    static constexpr float kAxisPressed = 16383.5f;
    // Seconds between two looks for devices the active scheme needs.
    static constexpr float kDeviceCheckInterval = 3.0f;
    // A gamepad Main Menu press this soon after the last one is dropped.
    static constexpr float kMainMenuRepeat = 0.3f;
    // Screen navigation with a held D-pad direction: first repeat, then every.
    static constexpr float kNavigationFirstRepeat = 0.5f;
    static constexpr float kNavigationRepeat = 0.1f;

    InputSystem();
    ~InputSystem() override;

    void Init();
    void Tick(float dt);

    // --- Controlled mobile and controller --------------------------------
    // Takes control of a person or ship (optionally turning the camera to it):
    // its controller and scheme become active and nothing held carries over.
    void SetControlledMobile(Mobile* mobile, bool reaimCamera) override;
    // A screen that took the input with a controller of that kind closes:
    // the controlled mobile's controller takes over again (none without
    // one), with the camera aimed at it again when asked. Nothing when
    // another controller is active by then.
    void RestoreControlledMobileController(int kind, bool reaimCamera = false);
    void ClearControlledMobile() override;
    // Replaces the active controller by one of the kind; the old one lives
    // until the end of the tick, so a handler may hand control away.
    void SetController(int kind);
    void SetController(std::unique_ptr<InputController> controller);
    InputController* GetActiveController() const { return m_activeController.get(); }
    int GetActiveControllerKind() const;
    bool IsControlled(const Mobile* mobile) const override;
    MID GetControlledMID() const override { return m_controlledMID; }
    // The controlled mobile id alone, without controller (a demo watching
    // an object, the world's placement of the player).
    void SetControlledMID(MID mid) { m_controlledMID = mid; }
    Person* GetControlledPerson(bool includeShips) const override;
    Ship* GetControlledShip() const override;
    int GetControlledFaction() const override;
    bool IsFirePressed() const override;
    std::optional<float> GetAttackStartTime() const override;
    void StopPersonAttack() override;
    void CenterShipMouse() override;
    void SteerDeathCam() override;
    const MissionData* GetPlayerMissionData() const override;
    bool IsInPlayersScene(MID mid) const override;
    bool IsPlayerOnPlanet(MID planet) const override;

    // --- Devices ---------------------------------------------------------
    OIS::InputManager* GetInputManager() const { return m_inputManager; }
    OIS::Keyboard* GetKeyboard() const { return m_keyboard; }
    OIS::Mouse* GetMouse() const { return m_mouse; }
    OIS::JoyStick* GetJoyStick() const { return m_joyStick; }
    bool IsControlPressed(int control) const;
    // A steering input's value in -1..1 after the scheme's dead space.
    float GetAxisValue(const JoyStickSteerInput& input) const;
    // The same input's raw value (-32768..32767), inverted when it says so,
    // with no dead space.
    float GetRawAxisValue(const JoyStickSteerInput& input) const;
    // The analog strength of the control that drives an action or a steer
    // command of the controlled person; 1 without analog control.
    float GetActionControlValue(const Person* person, int actionType) const override;
    float GetSteerControlValue(const Person* person, int steer) const override;
    bool IsCtrlDown() const;
    bool IsShiftDown() const override;
    bool IsAltDown() const;
    bool IsMouseButtonDown(int button) const;
    bool IsJoyStickButtonDown(int button) const;
    bool IsJoyStickAxisPressed(int axis) const;
    bool IsPovDirectionPressed(int direction) const;
    bool IsXboxPadInUse() const;
    // Whether the open joystick is an Xbox pad, whatever the scheme.
    bool IsXboxPadAttached() const;
    // Whether the open joystick is an Xbox 360 pad.
    bool IsXbox360PadAttached() const;
    bool IsMouseSchemeActive() const { return m_activeScheme && m_activeScheme->UsesMouse(); }
    bool IsJoystickSchemeActive() const { return m_activeScheme && !m_activeScheme->UsesMouse(); }
    // Whether the game should treat the usual pad layout as the one with
    // the D-pad on buttons (the option "force DirectInput for joystick").
    bool IsDirectInputForced() const;
    // Whether the last D-pad press came after the last mouse button press.
    bool IsDPadNewerThanMouse() const { return m_timeLastMouseButton < m_timeLastDPad; }
    bool ActiveSchemeUsesMouse() const { return IsMouseSchemeActive(); }
    std::vector<std::string> GetJoyStickNames() const;
    void SelectJoyStick(const std::string& vendor);
    // Whether an Xbox pad reports its buttons and axes in the order the
    // forced DirectInput mode gives them: always so on Linux, which numbers
    // these pads that way (with the D-pad as a hat).
    bool UsesDirectInputPadNumbering() const { return true; }
    // The window's size, so that the mouse reaches every pixel.
    void SetMouseArea(int width, int height) override;

    // --- Developer keys and test controls --------------------------------
    // The camera watches the next object of the scene (by MID, wrapping
    // round) of the watched one's kind, of its faction or of the others.
    void WatchNextMobile(bool forward, bool sameFaction);

    // --- Binding texts (looked up in the text table) ---------------------
    std::string GetBindingText(ControlScheme* scheme, int control, int slot) const;
    std::string GetKeyName(int keyCode) const;
    std::string GetMouseButtonText(int button) const;
    // A pad button's name, or for an Xbox pad its image markup.
    std::string GetJoyStickButtonText(int button) const;
    // An axis or slider, with the way it is pushed (above 0, 0, below 0).
    std::string GetSteerInputText(const JoyStickSteerInput& input, int direction) const;
    // The name of a steering axis of the joystick in use, in a direction
    // (+1 or -1, flipped for an inverted axis); empty for an axis the
    // joystick does not have.
    std::string GetAxisText(const JoyStickSteerInput& input, int direction) const;
    std::string GetDPadText(int direction) const;

    // --- Control schemes -------------------------------------------------
    void LoadControlSchemes();
    ControlScheme* GetControlScheme(int type);
    ControlScheme* GetDefaultControlScheme(int type);
    ControlScheme* GetActiveControlScheme() const { return m_activeScheme; }
    void ActivatePersonControlScheme();
    void ActivateShipControlScheme();
    int GetPersonSchemeType() const { return m_personSchemeType; }
    int GetShipSchemeType() const { return m_shipSchemeType; }
    void SetPersonSchemeType(int type);
    void SetShipSchemeType(int type);
    void ResetControlSchemeToDefault(int type);
    void AutoDetectPersonJoyStick(bool force);
    void AutoDetectShipJoyStick(bool force);
    void SaveControlSchemes(bool withSchemes);
    // The keys of "controls.xml", read and written by the same list (the
    // schemes are records of their own).
    template <class Io>
    void Fields(Io& io);
    std::string GetControlsFolder() const;
    std::string GetControlSchemeFilePath(int type) const;
    const std::string& GetSelectedJoyStickName() const { return m_selectedJoyStickName; }

    // Where the default schemes are read from.
    std::string m_defaultSchemeFolder = kSpreadsheetFolder;

    // --- Save game -------------------------------------------------------
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override { ClearControlledMobile(); }

    // --- OIS listeners ---------------------------------------------------
    bool keyPressed(const OIS::KeyEvent& event) override;
    bool keyReleased(const OIS::KeyEvent& event) override;
    bool mouseMoved(const OIS::MouseEvent& event) override;
    bool mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID button) override;
    bool mouseReleased(const OIS::MouseEvent& event, OIS::MouseButtonID button) override;
    bool buttonPressed(const OIS::JoyStickEvent& event, int button) override;
    bool buttonReleased(const OIS::JoyStickEvent& event, int button) override;
    bool axisMoved(const OIS::JoyStickEvent&, int) override { return true; }
    bool sliderMoved(const OIS::JoyStickEvent&, int) override { return true; }
    bool povMoved(const OIS::JoyStickEvent& event, int pov) override;

private:
    bool IsInputBlocked() const;
    bool IsPausedByPlayer() const;
    // Mouse steering reads the pointer's motion only: the pointer is kept
    // off the window's edges while the mouse steers with the game's cursor
    // hidden, and is the player's while a screen shows the cursor. Looked at
    // before a frame's events and again after each key and button, which may
    // open or close a screen before the frame's next moves.
    void UpdatePointerKeeping() const;
    void CreateInputManager();
    // Opens the chosen joystick, else the first one, as the game starts.
    void OpenFirstJoyStick();
    void DestroyDevices();
    // The window's keyboard and mouse (none when the X server refuses them).
    void OpenWindowDevices();
    void CreateJoyStick(const std::string& vendor);
    void CheckDevices();
    void Update(float dt);
    void UpdateAxisEdges();
    void EmulateMouse(float dt);
    void NavigateScreens();
    void HandleSystemControl(int control);
    // The system controls, then the test controls.
    void RouteControl(int control);
    // The developer keys ahead of the routing; true when the key is used up.
    bool HandleDeveloperKey(int key);
    // Return in the demo mode with the AI off: the AI comes back and the
    // player's object returns to the demo's start. True when it acted.
    bool HandleDemoReturnKey();
    // A key or button other than the main menu's while the player talks:
    // the line being typed shows whole. True when the input is used up.
    bool SkipConversationSpeech(int control) const;
    void HandleTestControl(int control);
    void ToggleCameraDetached();
    void ShowJoyStickAxes() const;
    void TogglePause();
    void InjectMouseButton(int button, bool down) const;
    // Moves the cursor by the part of the frame's pointer motion (state's
    // relative move so far) that it has not taken yet.
    void MoveCursorBy(const OIS::MouseState& state);
    void ClearDeviceStates();
    void RetireController();
    void ShowMessage(const std::string& textId) const;
    void AutoDetectJoyStick(bool person, bool force);
    static std::unique_ptr<InputController> CreateController(int kind);

    OIS::InputManager* m_inputManager = nullptr;
    // The window's keyboard and mouse, and the two devices it holds.
    std::unique_ptr<x11::WindowDevices> m_windowDevices;
    OIS::Mouse* m_mouse = nullptr;
    OIS::Keyboard* m_keyboard = nullptr;
    OIS::JoyStick* m_joyStick = nullptr;
    int m_joyStickFilesSeen = 0;
    float m_nextDeviceCheck = -1.0f;
    std::string m_selectedJoyStickName;
    std::vector<int> m_previousAxisValues;
    std::unique_ptr<InputController> m_activeController;
    std::vector<std::unique_ptr<InputController>> m_retiredControllers;
    std::map<int, ControlScheme> m_userSchemes;
    std::map<int, ControlScheme> m_defaultSchemes;
    ControlScheme* m_activeScheme = nullptr;
    int m_personSchemeType = Scheme_PersonKeyboard;
    int m_shipSchemeType = Scheme_ShipKeyboard;
    bool m_personJoyStickDetected = false;
    bool m_shipJoyStickDetected = false;
    MID m_controlledMID = 0;
    int m_navigationDirection = 0;
    float m_navigationStart = -1.0f;
    float m_navigationRepeat = -1.0f;
    float m_timeLastMouseButton = -1.0f;
    float m_timeLastDPad = -1.0f;
    float m_timeLastStickMove = -1.0f;
    float m_timeLastMainMenuButton = -1.0f;
    // The part of this frame's pointer motion the cursor has taken already
    // (before a button of the same frame).
    int m_cursorTakenX = 0;
    int m_cursorTakenY = 0;
};
