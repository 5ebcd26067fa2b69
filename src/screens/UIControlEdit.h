#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include <memory>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace OIS
{
class KeyEvent;
class JoyStickEvent;
}
namespace CEGUI
{
class EventArgs;
class RadioButton;
class ScrollablePane;
class Slider;
class Combobox;
class ToggleButton;
}
class ControlMapEntry;
class ControlScheme;
class DeviceInput;

// Editing one control scheme of the player: the person's or the ship's, for
// mouse and keyboard, gamepad or joystick. The screen lists the family's
// controls by category with two binding buttons each; a click on one waits
// for the next key, mouse button, pad button, D-pad direction or trigger
// (asking before it takes an input from another control). Above the list a
// panel sets the mouse or the joystick, or shows the gamepad with its
// buttons as slots that controls are dragged between. Every change goes into
// the live scheme at once; leaving the screen writes the player's files.
// Screens sit below the input system: the parts that read and write the
// control schemes are compiled beside it (input/UIControlEdit*.cpp).
class UIControlEdit : public UIScreen
{
public:
    static constexpr int kType = UIScreen_ControlEdit;
    // The rows of the joystick panel and the radio choices of each row.
    static constexpr int kJoyStickRows = 5;
    static constexpr int kAxisChoices = 9;
    // The colour of the list's and the gamepad labels' texts.
    static constexpr const char* kTextColours = "tl:ff5493ff tr:ff5493ff bl:ff5493ff br:ff5493ff";

    UIControlEdit();
    ~UIControlEdit() override;
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void FitToAspectRatio(float) override {}
    void HandleDPad(int direction) override;
    // The answer to the auto-aim question asked on leaving.
    void OnDialogResult(bool yes) override;

    // The scheme the screen edits (a user scheme, 1..6); set before showing.
    void SetControlScheme(int type);
    // The scheme type the player uses for the person or for the ship.
    static int GetSelectedSchemeType(bool ship);
    ControlScheme* GetEditedScheme() const { return m_pScheme; }
    // Shows the scheme again when the screen is open (a joystick came).
    void RefreshIfActive();
    // Whether the prompt that waits for a new input is showing.
    bool IsChangeDialogVisible() const;

    // A window of the screen by its name ("ControlEdit/Reset/Button"), also
    // inside the scrollable pane; null (logged once) when the layout lacks it.
    static CEGUI::Window* FindEditWindow(const std::string& name);

    // --- The control list -------------------------------------------------
    void BuildControlList();
    void ClearControlList();
    void AddCategoryHeader(const std::string& textId);
    void AddControlRow(int control, const std::string& overrideTextId);
    // Copies the scheme into the widgets and makes the family's selected
    // scheme the active one.
    void ShowControlScheme();
    int GetControlForButton(const CEGUI::Window* button) const;
    bool IsFirstBindingButton(const CEGUI::Window* button) const;

    // --- Capture of a new binding ----------------------------------------
    void OnKeyCaptured(const OIS::KeyEvent& event);
    void OnMouseButtonCaptured(int button);
    void OnJoyStickButtonCaptured(int button);
    void OnDPadCaptured(const OIS::JoyStickEvent& event, int pov);
    void OnJoyStickAxisCaptured(int axis);
    void ApplyBinding(const ControlMapEntry& entry);
    void AskOverwrite(const ControlMapEntry& entry, int holder);
    // Empties the slot that waits (Escape, or the menu's back).
    void ClearEditedBinding();

    // --- Mouse and joystick panels ---------------------------------------
    void ShowMouseSettings();
    void ShowJoyStickSettings();
    // Writes the five joystick rows into the scheme's steering inputs.
    void ApplyJoyStickAxes();

    // --- Gamepad layout --------------------------------------------------
    void BuildGamepadSlotInputs();
    CEGUI::Window* GetSlotForDeviceInput(const DeviceInput& input) const;
    void ShowGamepadSettings();
    CEGUI::Window* CreateGamepadControlItem(int control, const std::string& label);
    CEGUI::Window* PlaceGamepadControlItem(CEGUI::Window* slot, int control, const std::string& label);
    CEGUI::Window* CreateGamepadSteerItem(const std::string& label);
    CEGUI::Window* PlaceGamepadSteerItem(CEGUI::Window* slot, const std::string& label);
    void ClearGamepadControlItems();
    void ClearGamepadSteerItems();

private:
    // Binds the input to the waiting slot, or asks first when another
    // control holds it; pad inputs are refused on gamepad schemes.
    void CaptureInput(const DeviceInput& input, bool padInput);
    // Windows of the list and the gamepad layout are kept for the next
    // rebuild instead of being destroyed: making and destroying CEGUI
    // windows costs far more than renaming and moving them. Take gives a
    // kept window of the type under the name (made tells a new one).
    CEGUI::Window* TakeWindow(const char* type, const std::string& name, bool& made);
    void ReturnWindow(CEGUI::Window* window);
    CEGUI::Window* TakeBindingButton(const std::string& name);
    CEGUI::Window* TakePadItem(const std::string& name, const std::string& label, const char* formatting,
                               const char* colours);
    // Mouse input the window and those below it leave unhandled goes on to
    // their parents (the pane's wheel).
    static void PassMouseToParents(CEGUI::Window* window);
    // Makes the windows of the longest list and of a full gamepad ahead.
    void FillWindowPool();
    // The family's headers and rows, in order.
    void BuildListRows();
    // The label of a control's row: its override text when the row has one.
    std::string ControlName(int control) const;
    bool IsGamepadScheme() const;
    bool IsSliding() const { return IsSlidingIn() || IsSlidingOut(); }
    void HidePrompt();
    void AskEnableAutoAim(bool& asked);
    void UpdateAutoScroll(float dt);
    void SubscribeClick(CEGUI::Window* window, bool (UIControlEdit::*handler)(const CEGUI::EventArgs&));
    void SubscribeHover(CEGUI::Window* window);
    void PlayModifyGated(float& lastPlayed);
    void ShowDevicePanels(bool mouse, bool joyStick, bool gamepad);
    // Writes the four steering inputs of the sticks by the arrangement.
    void WriteStickSteering(bool moveLeft);
    // The item's new slot, and its control's binding reduced to that slot.
    void MoveControlItem(CEGUI::Window* item, CEGUI::Window* slot);

    bool OnRadioGroupChanged(const CEGUI::EventArgs& args);
    bool OnDeviceRadioChanged(const CEGUI::EventArgs& args);
    bool OnWidgetClicked(const CEGUI::EventArgs& args);
    bool OnWidgetHovered(const CEGUI::EventArgs& args);
    bool OnResetClicked(const CEGUI::EventArgs& args);
    bool OnBindingButtonClicked(const CEGUI::EventArgs& args);
    bool OnOverwriteConfirmed(const CEGUI::EventArgs& args);
    bool OnOverwriteCancelled(const CEGUI::EventArgs& args);
    bool OnMouseSliderChanged(const CEGUI::EventArgs& args);
    bool OnInvertYChanged(const CEGUI::EventArgs& args);
    bool OnMouseWheelModeChanged(const CEGUI::EventArgs& args);
    bool OnAimModeChanged(const CEGUI::EventArgs& args);
    bool OnJoyStickSelected(const CEGUI::EventArgs& args);
    bool OnAxisChoiceChanged(const CEGUI::EventArgs& args);
    bool OnAxisInvertChanged(const CEGUI::EventArgs& args);
    bool OnSpeedIsThrottleChanged(const CEGUI::EventArgs& args);
    bool OnMoveMouseArrowChanged(const CEGUI::EventArgs& args);
    bool OnDeadSpaceChanged(const CEGUI::EventArgs& args);
    bool OnDropOnButtonSlot(const CEGUI::EventArgs& args);
    bool OnDropOnStickSlot(const CEGUI::EventArgs& args);
    bool OnInvertPitchChanged(const CEGUI::EventArgs& args);

    // The binding button whose slot waits for a new input.
    CEGUI::Window* m_pEditedButton = nullptr;
    // The list: headers and labels, the two columns of binding buttons, and
    // the override labels of the rows built with one.
    std::vector<CEGUI::Window*> m_rowWindows;
    std::map<CEGUI::Window*, int> m_firstButtons;
    std::map<CEGUI::Window*, int> m_secondButtons;
    std::map<int, std::string> m_labelOverrides;
    float m_fListY = 0.0f;
    ControlScheme* m_pScheme = nullptr;
    // The screen writes the scheme into its widgets: their handlers wait.
    bool m_bUpdating = false;
    std::unique_ptr<ControlMapEntry> m_pendingEntry;
    bool m_bAwaitingOverwrite = false;
    // The gamepad layout: items to controls, slots to inputs, the steering
    // items.
    std::map<CEGUI::Window*, int> m_controlItems;
    std::map<CEGUI::Window*, DeviceInput> m_buttonSlots;
    std::set<CEGUI::Window*> m_steerItems;
    CEGUI::Window* m_turnItem = nullptr;
    CEGUI::Window* m_moveItem = nullptr;
    std::map<CEGUI::Window*, DeviceInput> m_stickSlots;
    bool m_bAutoScroll = false;
    bool m_bAskAutoAim = false;
    // The pad layout as the option "force DirectInput for joystick" had it
    // at start-up.
    bool m_directInputPad = false;
    // When the mouse sliders and the dead space slider last played their
    // sound (play clock; -1: never).
    float m_lastMouseSliderSound = -1.0f;
    float m_lastDeadSpaceSound = -1.0f;

    std::map<std::string, std::vector<CEGUI::Window*>> m_windowPool;
    int m_pooledWindows = 0;
    // The radio buttons that exclude each other.
    std::vector<std::vector<CEGUI::RadioButton*>> m_radioGroups;
    // Windows, looked up once.
    CEGUI::Window* m_title = nullptr;
    CEGUI::RadioButton* m_mouseRadio = nullptr;
    CEGUI::RadioButton* m_gamepadRadio = nullptr;
    CEGUI::RadioButton* m_joyStickRadio = nullptr;
    CEGUI::Window* m_resetButton = nullptr;
    CEGUI::ScrollablePane* m_pane = nullptr;
    CEGUI::Window* m_dialogRoot = nullptr;
    CEGUI::Window* m_prompt = nullptr;
    CEGUI::Window* m_promptText = nullptr;
    CEGUI::Window* m_promptOK = nullptr;
    CEGUI::Window* m_promptCancel = nullptr;
    // Mouse panel.
    CEGUI::Window* m_mousePanel = nullptr;
    CEGUI::Window* m_mouseLabel = nullptr;
    CEGUI::Slider* m_sensitivitySlider = nullptr;
    CEGUI::Slider* m_smoothSlider = nullptr;
    CEGUI::Window* m_smoothLabel = nullptr;
    CEGUI::ToggleButton* m_invertYCheckbox = nullptr;
    CEGUI::RadioButton* m_wheelZoomRadio = nullptr;
    CEGUI::RadioButton* m_wheelWeaponRadio = nullptr;
    CEGUI::RadioButton* m_aimHoldRadio = nullptr;
    CEGUI::RadioButton* m_aimToggleRadio = nullptr;
    // Joystick panel.
    CEGUI::Window* m_joyStickPanel = nullptr;
    CEGUI::Combobox* m_joyStickCombo = nullptr;
    CEGUI::Window* m_rowLabels[kJoyStickRows] = {};
    CEGUI::Window* m_axisRow5 = nullptr;
    CEGUI::Slider* m_deadSpaceSlider = nullptr;
    CEGUI::RadioButton* m_axisRadios[kJoyStickRows][kAxisChoices] = {};
    CEGUI::ToggleButton* m_invertAxis[kJoyStickRows] = {};
    CEGUI::ToggleButton* m_speedIsThrottle = nullptr;
    CEGUI::ToggleButton* m_moveMouseArrow = nullptr;
    // Gamepad panel.
    CEGUI::Window* m_gamepadPanel = nullptr;
    CEGUI::ToggleButton* m_invertPitch = nullptr;
};
