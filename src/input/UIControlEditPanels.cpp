// The mouse and joystick panels of the editing screen: the scheme's mouse
// settings, and the joystick with its axes and sliders for the steering rows.
#include <OISJoyStick.h>

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "input/ControlScheme.h"
#include "input/InputSystem.h"
#include "screens/UIControlEdit.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"

namespace
{
// The steering input each joystick row edits.
const int kRowControls[UIControlEdit::kJoyStickRows] = {Control_TurnUp, Control_TurnLeft, Control_Forward,
                                                        Control_Clockwise, Control_StrafeLeft};
// Both label tables run parallel to the first four entries of kRowControls. The fifth row has no
// entry because its label is only shown or hidden, never rewritten.
const char* const kPersonRowLabels[UIControlEdit::kJoyStickRows - 1] = {"UP_DOWN", "LEFT_RIGHT", "MOVE", "STRAFE"};
const char* const kShipRowLabels[UIControlEdit::kJoyStickRows - 1] = {"PITCH", "HEADING", "SPEED", "ROLL"};
// The radio choices of a row: six axes, two sliders and none.
constexpr int kSlider1Choice = 6;
// Choices 0 to 5 are the axis numbers themselves. The slider choices must stay next to each other,
// since ApplyJoyStickAxes gets the slider's number by subtracting kSlider1Choice.
constexpr int kSlider2Choice = 7;
constexpr int kNoAxisChoice = 8;

// A panel window may be null, and is then passed over.
void ShowPanelWindow(CEGUI::Window* window, bool show)
{
    if (window)
        window->setVisible(show);
}

void SelectRadio(CEGUI::RadioButton* radio)
{
    if (radio)
        radio->setSelected(true);
}

// A missing radio counts as not selected, so the handlers can go on to test the next one.
bool IsRadioSelected(const CEGUI::RadioButton* radio)
{
    return radio && radio->isSelected();
}

// The tooltip of the joystick in use: its numbers of buttons, axes,
// sliders and hats.
std::string JoyStickDetails(const OIS::JoyStick* joyStick)
{
    // The joystick is used unchecked, so callers must have one in hand.
    std::string text = TextDirectory::Get()->LookupText("JOYSTICK_DETAILS_TOOLTIP");
    TextDirectory::InsertVar(text, "$NUM_BUTTONS$", joyStick->getNumberOfComponents(OIS::OIS_Button));
    TextDirectory::InsertVar(text, "$NUM_AXES$", joyStick->getNumberOfComponents(OIS::OIS_Axis));
    TextDirectory::InsertVar(text, "$NUM_SLIDERS$", joyStick->getNumberOfComponents(OIS::OIS_Slider));
    TextDirectory::InsertVar(text, "$NUM_DPADS$", joyStick->getNumberOfComponents(OIS::OIS_POV));
    return text;
}
}

// The mouse panel is disabled as well as hidden; the other two are only hidden.
void UIControlEdit::ShowDevicePanels(bool mouse, bool joyStick, bool gamepad)
{
    ShowPanelWindow(m_mousePanel, mouse);
    if (m_mousePanel)
        m_mousePanel->setEnabled(mouse);
    ShowPanelWindow(m_joyStickPanel, joyStick);
    ShowPanelWindow(m_gamepadPanel, gamepad);
}

// Copies the scheme's values into the widgets. It is meant to run with m_bUpdating set, as
// ShowControlScheme does, because setting the widgets raises the change events handled below.
void UIControlEdit::ShowMouseSettings()
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ShowDevicePanels(true, false, false);
    const TextDirectory* texts = TextDirectory::Get();
    if (m_mouseLabel)
        m_mouseLabel->setText(ToCEGUIString(
            texts->LookupText(InputSystem::Get()->GetMouse() ? "MOUSE_SETTINGS" : "MOUSE_SETTINGS_NONE")));
    SelectRadio(m_pScheme->IsMouseWheelZoom() ? m_wheelZoomRadio : m_wheelWeaponRadio);
    SelectRadio(m_pScheme->IsAimToggle() ? m_aimToggleRadio : m_aimHoldRadio);
    if (m_invertYCheckbox)
        m_invertYCheckbox->setSelected(m_pScheme->IsInvertYAxis());
    if (m_sensitivitySlider)
        m_sensitivitySlider->setCurrentValue(m_pScheme->GetMouseSensitivity());
    // A ship steers by the mouse without smoothing.
    const bool person = !m_pScheme->IsShipScheme();
    ShowPanelWindow(m_smoothSlider, person);
    ShowPanelWindow(m_smoothLabel, person);
    if (person && m_smoothSlider)
        m_smoothSlider->setCurrentValue(m_pScheme->GetMouseSmoothness());
}

// Does not ask which slider raised the event, but writes the values of both.
bool UIControlEdit::OnMouseSliderChanged(const CEGUI::EventArgs&)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // This guard protects the scheme while the panel is filled. ShowMouseSettings sets the
    // sensitivity slider first; without the guard that event would store the smoothness slider's
    // old value in the scheme before the scheme's own value had been shown.
    if (m_bUpdating)
        return true;
    if (m_sensitivitySlider)
        m_pScheme->SetMouseSensitivity(m_sensitivitySlider->getCurrentValue());
    if (m_smoothSlider)
        m_pScheme->SetMouseSmoothness(m_smoothSlider->getCurrentValue());
    PlayModifyGated(m_lastMouseSliderSound);
    return true;
}

bool UIControlEdit::OnInvertYChanged(const CEGUI::EventArgs&)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (!m_bUpdating && m_invertYCheckbox)
        m_pScheme->SetInvertYAxis(m_invertYCheckbox->isSelected());
    return true;
}

// Reads the state of the radios and not the event, so the result is the same whichever of the pair
// raised it. If neither is selected it asserts and the scheme keeps its setting.
bool UIControlEdit::OnMouseWheelModeChanged(const CEGUI::EventArgs&)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (m_bUpdating)
        return true;
    if (IsRadioSelected(m_wheelZoomRadio))
        m_pScheme->SetMouseWheelZoom(true);
    else if (IsRadioSelected(m_wheelWeaponRadio))
        m_pScheme->SetMouseWheelZoom(false);
    else
        GAME_ASSERT_FAIL();
    return true;
}

// Works like OnMouseWheelModeChanged, for the choice between holding and toggling the aim.
bool UIControlEdit::OnAimModeChanged(const CEGUI::EventArgs&)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (m_bUpdating)
        return true;
    if (IsRadioSelected(m_aimHoldRadio))
        m_pScheme->SetAimIsToggle(false);
    else if (IsRadioSelected(m_aimToggleRadio))
        m_pScheme->SetAimIsToggle(true);
    else
        GAME_ASSERT_FAIL();
    return true;
}

// Fills the joystick box, then the steering rows, then the remaining settings. Like
// ShowMouseSettings it has to run with m_bUpdating set, or the first radio it selects would write
// the rows back half filled.
void UIControlEdit::ShowJoyStickSettings()
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ShowDevicePanels(false, true, false);
    InputSystem* input = InputSystem::Get();
    const TextDirectory* texts = TextDirectory::Get();
    if (m_joyStickCombo)
    {
        m_joyStickCombo->resetList();
        m_joyStickCombo->setText("");
        if (const OIS::JoyStick* joyStick = input->GetJoyStick())
        {
            m_joyStickCombo->setEnabled(true);
            const std::vector<std::string> names = input->GetJoyStickNames();
            for (size_t i = 0; i < names.size(); ++i)
            {
                // The box owns its items, and resetList above deletes those of the last showing,
                // so no pointer to an item may be kept.
                auto* item = new CEGUI::ListboxTextItem(ToCEGUIString(names[i]), static_cast<CEGUI::uint>(i));
                m_joyStickCombo->addItem(item);
                // A joystick is known by its name only. If two have the same name, both match and
                // the later one ends up selected.
                if (names[i] == joyStick->vendor())
                {
                    m_joyStickCombo->setItemSelectState(item, true);
                    m_joyStickCombo->setText(item->getText());
                }
            }
            m_joyStickCombo->setTooltipText(ToCEGUIString(JoyStickDetails(joyStick)));
        }
        else
        {
            m_joyStickCombo->setEnabled(false);
            m_joyStickCombo->setText(ToCEGUIString(texts->LookupText("JOYSTICK_SETTINGS_NONE")));
        }
    }
    const bool ship = m_pScheme->IsShipScheme();
    // Runs before the rows are filled, so that any change it makes to the scheme's steering is
    // what they show.
    if (ship)
        input->AutoDetectShipJoyStick(false);
    else
        input->AutoDetectPersonJoyStick(false);
    for (int row = 0; row < kJoyStickRows - 1; ++row)
        if (m_rowLabels[row])
            m_rowLabels[row]->setText(
                ToCEGUIString(texts->LookupText(ship ? kShipRowLabels[row] : kPersonRowLabels[row])));
    // The fifth row and the throttle box are for ships only.
    ShowPanelWindow(m_rowLabels[kJoyStickRows - 1], ship);
    ShowPanelWindow(m_axisRow5, ship);
    ShowPanelWindow(m_invertAxis[kJoyStickRows - 1], ship);
    ShowPanelWindow(m_speedIsThrottle, ship);
    for (int row = 0; row < kJoyStickRows; ++row)
    {
        // Turns the stored input into a radio choice. Slider index 0 gives choice 6 and index 1
        // gives 7, while axis 4 gives 4. An index outside these, such as axis 6, slider 2 or a
        // negative one, shows as none.
        const JoyStickSteerInput& steer = m_pScheme->GetSteer(kRowControls[row]);
        int choice = kNoAxisChoice;
        if (steer.m_slider)
            choice = steer.m_index == 0 ? kSlider1Choice : steer.m_index == 1 ? kSlider2Choice : kNoAxisChoice;
        else if (steer.m_index >= 0 && steer.m_index <= 5)
            choice = steer.m_index;
        SelectRadio(m_axisRadios[row][choice]);
        if (m_invertAxis[row])
            m_invertAxis[row]->setSelected(steer.m_invert);
    }
    if (m_deadSpaceSlider)
        m_deadSpaceSlider->setCurrentValue(m_pScheme->GetDeadSpace());
    if (m_speedIsThrottle)
        m_speedIsThrottle->setSelected(m_pScheme->IsSpeedThrottle());
    if (m_moveMouseArrow)
        m_moveMouseArrow->setSelected(m_pScheme->DoesStickMoveMouseArrow());
}

// Switches to the joystick whose name stands in the box. The text is the key, so it must match a
// name from GetJoyStickNames.
bool UIControlEdit::OnJoyStickSelected(const CEGUI::EventArgs&)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (m_bUpdating || !m_joyStickCombo)
        return true;
    const std::string name = ToUTF8(m_joyStickCombo->getText());
    if (name.empty())
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    SoundSystem::Get()->PlayUISound(UISound_Accept, false);
    InputSystem* input = InputSystem::Get();
    input->SelectJoyStick(name);
    // Asked for again after the selection, since the tooltip describes the joystick now in use. If
    // there is none, the old tooltip stays.
    if (const OIS::JoyStick* joyStick = input->GetJoyStick())
        m_joyStickCombo->setTooltipText(ToCEGUIString(JoyStickDetails(joyStick)));
    return true;
}

// The reverse of ShowJoyStickSettings: reads each row's radios and invert box and stores the
// result under the row's steering control. The two must agree on the numbering of the choices, or
// a row would change by being shown and stored.
void UIControlEdit::ApplyJoyStickAxes()
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Every row is written, the hidden fifth row of a person scheme too: it
    // keeps what it showed.
    for (int row = 0; row < kJoyStickRows; ++row)
    {
        int choice = kNoAxisChoice;
        // The first selected radio wins. With none selected the row counts as having no axis.
        for (int c = 0; c < kAxisChoices; ++c)
            if (IsRadioSelected(m_axisRadios[row][c]))
            {
                choice = c;
                break;
            }
        JoyStickSteerInput steer;
        // Choice 7 becomes slider 1 and choice 3 becomes axis 3. Choice 8 leaves the input as its
        // default constructor made it.
        if (choice == kSlider1Choice || choice == kSlider2Choice)
            steer = JoyStickSteerInput(true, choice - kSlider1Choice, false);
        else if (choice != kNoAxisChoice)
            steer = JoyStickSteerInput(false, choice, false);
        // Set after the choice is made and also for a row without an axis, so the invert box keeps
        // its state until an axis is chosen.
        steer.m_invert = m_invertAxis[row] && m_invertAxis[row]->isSelected();
        m_pScheme->SetSteer(kRowControls[row], steer);
    }
}

// One change rewrites all five rows. While they are being filled, the event from row 0 would
// otherwise store the old radios of rows 1 to 4 over the scheme's values, which is why m_bUpdating
// is tested.
bool UIControlEdit::OnAxisChoiceChanged(const CEGUI::EventArgs&)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (!m_bUpdating)
        ApplyJoyStickAxes();
    return true;
}

bool UIControlEdit::OnAxisInvertChanged(const CEGUI::EventArgs& args)
{
    // The same path serves, because ApplyJoyStickAxes reads the invert boxes together with the
    // radios.
    return OnAxisChoiceChanged(args);
}

bool UIControlEdit::OnSpeedIsThrottleChanged(const CEGUI::EventArgs&)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (!m_bUpdating && m_speedIsThrottle)
        m_pScheme->SetSpeedIsThrottle(m_speedIsThrottle->isSelected());
    return true;
}

bool UIControlEdit::OnMoveMouseArrowChanged(const CEGUI::EventArgs&)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (!m_bUpdating && m_moveMouseArrow)
        m_pScheme->SetStickMovesMouseArrow(m_moveMouseArrow->isSelected());
    return true;
}

// The sound has its own gate variable, apart from the one the mouse sliders use.
bool UIControlEdit::OnDeadSpaceChanged(const CEGUI::EventArgs&)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (m_bUpdating || !m_deadSpaceSlider)
        return true;
    m_pScheme->SetDeadSpace(m_deadSpaceSlider->getCurrentValue());
    PlayModifyGated(m_lastDeadSpaceSound);
    return true;
}
