// The capture of a new binding: a click on a binding button, the prompt, the
// next raw input of any device, the refusals and the question asked before
// an input is taken from another control.
#include <CEGUI/CEGUI.h>
#include <OISJoyStick.h>
#include <OISKeyboard.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "input/ControlScheme.h"
#include "input/InputSystem.h"
#include "screens/UIControlEdit.h"
#include "screens/UIDialog.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"

namespace
{
// Controls that give their input up without a question.
bool IsExemptControl(int control)
{
    // The second test is a range over the enum's order, so a control inserted between
    // Control_Console and Control_TerrainQuality becomes exempt too. Exempt only means that nobody
    // is asked: ApplyBinding still takes the input away from such a control.
    return control == Control_DetachCamera || (control >= Control_Console && control <= Control_TerrainQuality);
}
}

// Arms the capture: m_pEditedButton is what the capture methods test, and while it is null raw
// input is ignored. The method returns true on every path, so a refused click also counts as
// handled.
bool UIControlEdit::OnBindingButtonClicked(const CEGUI::EventArgs& args)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // With a question open, a second click must not move m_pEditedButton to another button, since
    // m_pendingEntry was built for the first one.
    if (m_bUpdating || m_bAwaitingOverwrite)
        return true;
    // Set before the refusals below, so each of them has to null it again. Otherwise the next key
    // pressed would be bound although no prompt is showing.
    m_pEditedButton = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    const int control = GetControlForButton(m_pEditedButton);
    if (control == Control_None)
    {
        m_pEditedButton = nullptr;
        return true;
    }
    const TextDirectory* texts = TextDirectory::Get();
    // A control that a joystick axis steers takes no buttons beside it.
    if (!m_pScheme->UsesMouse())
    {
        const bool ship = m_pScheme->IsShipScheme();
        // Stays null while nothing stands in the way. Otherwise it is the text key of the steering
        // that an axis already covers, and the click ends in a notice instead of a prompt.
        const char* word = nullptr;
        if (control == Control_Forward || control == Control_Backward)
        {
            // An index of -1 means that no axis is assigned, so the two buttons may be bound.
            if (m_pScheme->GetForwardAxis().m_index != -1)
                word = ship ? "SPEED" : "CONTROL_MOVE";
        }
        else if (control == Control_Clockwise || control == Control_CounterClockwise)
        {
            // Roll buttons are expected in a ship scheme only; in the other kind the roll input
            // holds the strafe axis, which the next branch tests.
            GAME_ASSERT(ship);
            if (m_pScheme->GetRollAxis().m_index != -1)
                word = "ROLL";
        }
        else if (!ship && (control == Control_StrafeLeft || control == Control_StrafeRight))
        {
            // A person's strafe axis is kept in the roll input.
            if (m_pScheme->GetRollAxis().m_index != -1)
                word = "STRAFE";
        }
        if (word)
        {
            std::string text = texts->LookupText("CONFLICT_CONTROL_MAPPED_TO_JOYSTICK");
            // The text has two placeholders for the same word, and each is filled by its own call.
            TextDirectory::InsertVar(text, "$CONTROL$", texts->LookupText(word));
            TextDirectory::InsertVar(text, "$CONTROL_REPEAT$", texts->LookupText(word));
            UIDialog::ShowNoticeText(text);
            m_pEditedButton = nullptr;
            return true;
        }
    }
    std::string text = texts->LookupText("KEY_MAP_DIALOG");
    TextDirectory::InsertVar(text, "$CONTROL$", ControlName(control));
    if (m_promptText)
        m_promptText->setText(ToCEGUIString(text));
    // The prompt window also serves AskOverwrite, which shows OK and Cancel. They are hidden here
    // because a plain wait for input has nothing to confirm.
    if (m_promptOK)
        m_promptOK->setVisible(false);
    if (m_promptCancel)
        m_promptCancel->setVisible(false);
    if (m_prompt)
        m_prompt->setVisible(true);
    LogMsg(std::string("UIControlEdit: waiting for the new input of ") +
               EnumMap::GetEnumName(EnumMap::InputControl, control) + " (button " +
               (IsFirstBindingButton(m_pEditedButton) ? "1" : "2") + ")",
           2);
    SoundSystem::Get()->PlayUISound(UISound_Modify, false);
    return true;
}

void UIControlEdit::OnKeyCaptured(const OIS::KeyEvent& event)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!m_pEditedButton)
        return;
    // Escape empties the slot and is never bound; it also ends a question.
    if (event.key == OIS::KC_ESCAPE)
    {
        // Handled before CaptureInput, which drops everything while a question is open; that is
        // why Escape still works then.
        ClearEditedBinding();
        return;
    }
    CaptureInput(DeviceInput::Key(event.key), false);
}

void UIControlEdit::OnMouseButtonCaptured(int button)
{
    CaptureInput(DeviceInput::MouseButton(button), false);
}

void UIControlEdit::OnJoyStickButtonCaptured(int button)
{
    CaptureInput(DeviceInput::JoyStickButton(button), true);
}

void UIControlEdit::OnDPadCaptured(const OIS::JoyStickEvent& event, int pov)
{
    // A hat number outside 0 to 3 reads as centred, a direction CaptureInput never binds.
    const int direction = pov >= 0 && pov < 4 ? event.state.mPOV[pov].direction : OIS::Pov::Centered;
    CaptureInput(DeviceInput::DPad(direction), true);
}

void UIControlEdit::OnJoyStickAxisCaptured(int axis)
{
    CaptureInput(DeviceInput::JoyStickAxis(axis), true);
}

// Every device ends up here. The new binding is built in a copy of the control's entry, and the
// scheme stays as it was until ApplyBinding, either at once or after the player agrees to the
// overwrite.
void UIControlEdit::CaptureInput(const DeviceInput& input, bool padInput)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!m_pEditedButton || m_bAwaitingOverwrite)
        return;
    // Gamepad schemes bind pad inputs on their layout only.
    if (padInput && IsGamepadScheme())
    {
        // The refusal ends the capture, so the player has to click a binding button again. It is
        // tested before the D-pad filter, so any hat direction is refused as well.
        m_pEditedButton = nullptr;
        HidePrompt();
        UIDialog::ShowNotice("GAMEPAD_BUTTONS_DISALLOWED");
        return;
    }
    // Only the four straight D-pad directions bind; the centre and the
    // diagonals keep the prompt waiting.
    if (input.m_device == Device_DPad && input.m_button != OIS::Pov::North && input.m_button != OIS::Pov::South &&
        input.m_button != OIS::Pov::East && input.m_button != OIS::Pov::West)
        return;
    const int control = GetControlForButton(m_pEditedButton);
    if (control == Control_None)
        return;
    // A copy, so a cancelled question leaves nothing to undo in the scheme.
    ControlMapEntry entry = m_pScheme->GetControlMapEntry(control);
    const int slot = IsFirstBindingButton(m_pEditedButton) ? 0 : 1;
    // Both slots are indexed below, so a shorter list grows to two inputs. A longer one keeps its
    // extra inputs.
    entry.m_inputs.resize(std::max<size_t>(entry.m_inputs.size(), 2));
    entry.m_inputs[slot] = input;
    // One input never fills both slots. If slot 0 holds a key and the same key is pressed for slot
    // 1, slot 0 is emptied and the binding has in effect moved.
    if (entry.m_inputs[1 - slot] == input)
        entry.m_inputs[1 - slot].Clear();
    // Looked up in the unchanged scheme, so an input this control already has returns the control
    // itself and raises no question.
    int holder = Control_None;
    switch (input.m_device)
    {
    case Device_Keyboard:
        holder = m_pScheme->GetControlForKey(input.m_keyCode);
        break;
    case Device_Mouse:
        holder = m_pScheme->GetControlForMouseButton(input.m_button);
        break;
    case Device_JoyStick:
        holder = input.IsJoyStickAxis() ? m_pScheme->GetControlForJoyStickAxis(input.m_axis)
                                        : m_pScheme->GetControlForJoyStickButton(input.m_button);
        break;
    case Device_DPad:
        holder = m_pScheme->GetControlForDPad(input.m_button);
        break;
    default:
        break;
    }
    // Asks only when a different, non-exempt control would lose the input. A free input, the
    // control's own and an exempt control's are bound straight away.
    if (holder != Control_None && holder != control && !IsExemptControl(holder))
        AskOverwrite(entry, holder);
    else
        ApplyBinding(entry);
}

// The common end of a capture, reached from CaptureInput directly or through OnOverwriteConfirmed.
// The scheme is changed before ShowControlScheme runs, so the screen shows the new binding.
void UIControlEdit::ApplyBinding(const ControlMapEntry& entry)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The scheme takes each input away from any other control first.
    m_pScheme->SetControlMapEntry(entry);
    LogMsg(std::string("UIControlEdit: bound ") + EnumMap::GetEnumName(EnumMap::InputControl, entry.m_control), 2);
    m_pEditedButton = nullptr;
    HidePrompt();
    ShowControlScheme();
    SoundSystem::Get()->PlayUISound(UISound_Accept, false);
}

void UIControlEdit::AskOverwrite(const ControlMapEntry& entry, int holder)
{
    // From here on CaptureInput and binding button clicks do nothing; OK, Cancel or Escape ends
    // the wait. The entry is copied to m_pendingEntry because the caller's is a local that is gone
    // by the time the player answers.
    m_bAwaitingOverwrite = true;
    *m_pendingEntry = entry;
    std::string text = TextDirectory::Get()->LookupText("KEY_MAP_OVERWRITE");
    TextDirectory::InsertVar(text, "$CONTROL$", ControlName(holder));
    if (m_promptText)
        m_promptText->setText(ToCEGUIString(text));
    if (m_promptOK)
        m_promptOK->setVisible(true);
    if (m_promptCancel)
        m_promptCancel->setVisible(true);
    UISystem::Get()->MoveMouseToWindow(m_promptOK);
    LogMsg(std::string("UIControlEdit: asking to take the input from ") +
               EnumMap::GetEnumName(EnumMap::InputControl, holder),
           2);
    SoundSystem::Get()->PlayUISound(UISound_Attention, false);
}

bool UIControlEdit::OnOverwriteConfirmed(const CEGUI::EventArgs&)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // The pending entry already holds the new input in its slot; storing it is also what takes the
    // input from the old holder.
    ApplyBinding(*m_pendingEntry);
    m_bAwaitingOverwrite = false;
    return true;
}

// Only the prompt and the capture state are reset. The pending entry may stay behind, as the next
// question overwrites it.
bool UIControlEdit::OnOverwriteCancelled(const CEGUI::EventArgs&)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    HidePrompt();
    m_bAwaitingOverwrite = false;
    m_pEditedButton = nullptr;
    SoundSystem::Get()->PlayUISound(UISound_Cancel, false);
    return true;
}

// Empties just the slot being edited and keeps the control's other one. During an overwrite
// question it starts from the scheme's entry, so the pending input is dropped and the slot's
// former binding goes too.
void UIControlEdit::ClearEditedBinding()
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!IsChangeDialogVisible())
        return;
    const int control = GetControlForButton(m_pEditedButton);
    if (control == Control_None)
        return;
    ControlMapEntry entry = m_pScheme->GetControlMapEntry(control);
    entry.m_inputs.resize(std::max<size_t>(entry.m_inputs.size(), 2));
    entry.m_inputs[IsFirstBindingButton(m_pEditedButton) ? 0 : 1].Clear();
    HidePrompt();
    m_bAwaitingOverwrite = false;
    // Nulled only after the control and the slot number have been worked out from it.
    m_pEditedButton = nullptr;
    SoundSystem::Get()->PlayUISound(UISound_Cancel, false);
    m_pScheme->SetControlMapEntry(entry);
    ShowControlScheme();
}
