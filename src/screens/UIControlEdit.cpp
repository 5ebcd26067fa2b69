#include "screens/UIControlEdit.h"

#include <CEGUI/Window.h>
#include <OISJoyStick.h>
#include <OISKeyboard.h>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "input/ControlScheme.h"
#include "input/DeviceInput.h"
#include "input/InputControl.h"
#include "input/InputSystem.h"
#include "screens/UIDialog.h"
#include "ui/UISystem.h"

UIControlEdit::UIControlEdit() : UIScreen(ScreenAlign_Stretch, kType, "ControlEdit", true, true) {}

void UIControlEdit::Init() {}

void UIControlEdit::Update(float dt) {}

void UIControlEdit::SetActive(bool show, bool runHooks)
{
    const bool wasActive = IsActive();
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
    InputSystem* input = InputSystem::Get();
    if (show && !wasActive)
    {
        // Every raw input comes here while the screen is open.
        input->SetController(InputSystem::ControllerUIControl);
    }
    else if (!show && wasActive)
    {
        EndEdit();
        input->RestoreControlledMobileController(InputSystem::ControllerUIControl);
        // The player's bindings outlast the game: leaving the screen keeps
        // what he changed in his control files.
        if (m_bindingsChanged)
        {
            m_bindingsChanged = false;
            input->SaveControlSchemes(true);
        }
    }
}

bool UIControlEdit::IsKeyCaptureVisible() const
{
    CEGUI::Window* capture = UISystem::FindWindow("ControlEdit/KeyCapture");
    return capture && capture->isVisible();
}

void UIControlEdit::EditBinding(int control, int slot)
{
    if (control <= Control_None || control >= Control_Count || slot < 0 || slot > 1)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_editedControl = control;
    m_editedSlot = slot;
    if (CEGUI::Window* capture = UISystem::FindWindow("ControlEdit/KeyCapture"))
        capture->setVisible(true);
}

void UIControlEdit::EndEdit()
{
    m_editedControl = Control_None;
    if (CEGUI::Window* capture = UISystem::FindWindow("ControlEdit/KeyCapture"))
        capture->setVisible(false);
}

void UIControlEdit::ClearEditedBinding()
{
    ControlScheme* scheme = InputSystem::Get()->GetActiveControlScheme();
    if (!scheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_editedControl == Control_None)
        return;
    ControlMapEntry entry = scheme->GetControlMapEntry(m_editedControl);
    entry.m_inputs[m_editedSlot].Clear();
    scheme->SetControlMapEntry(entry);
    m_bindingsChanged = true;
    EndEdit();
}

void UIControlEdit::Capture(const DeviceInput& input)
{
    ControlScheme* scheme = InputSystem::Get()->GetActiveControlScheme();
    if (!scheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ControlMapEntry entry = scheme->GetControlMapEntry(m_editedControl);
    entry.m_inputs[m_editedSlot] = input;
    DeviceInput& other = entry.m_inputs[1 - m_editedSlot];
    if (other == input)
        other.Clear();
    // The scheme takes the input away from whichever control held it.
    scheme->SetControlMapEntry(entry);
    m_bindingsChanged = true;
    EndEdit();
}

bool UIControlEdit::RefusePadInput()
{
    const ControlScheme* scheme = InputSystem::Get()->GetActiveControlScheme();
    if (!scheme || (scheme->GetType() != Scheme_PersonGamepad && scheme->GetType() != Scheme_ShipGamepad))
        return false;
    EndEdit();
    if (UIDialog* dialog = UISystem::Get()->GetScreen<UIDialog>())
        dialog->ShowOK(TextDirectory::Get()->LookupText("GAMEPAD_BUTTONS_DISALLOWED"), "ff5493ff", "OK");
    return true;
}

void UIControlEdit::OnKeyCaptured(const OIS::KeyEvent& event)
{
    if (m_editedControl == Control_None)
        return;
    if (event.key == OIS::KC_ESCAPE)
        ClearEditedBinding();
    else
        Capture(DeviceInput::Key(event.key));
}

void UIControlEdit::OnMouseButtonCaptured(int button)
{
    if (m_editedControl != Control_None)
        Capture(DeviceInput::MouseButton(button));
}

void UIControlEdit::OnJoyStickButtonCaptured(int button)
{
    if (m_editedControl != Control_None && !RefusePadInput())
        Capture(DeviceInput::JoyStickButton(button));
}

void UIControlEdit::OnDPadCaptured(const OIS::JoyStickEvent& event, int pov)
{
    if (m_editedControl == Control_None || RefusePadInput() || pov < 0 || pov >= 4)
        return;
    // Only the four straight directions bind; the centre and diagonals wait.
    const int direction = event.state.mPOV[pov].direction;
    if (direction == OIS::Pov::North || direction == OIS::Pov::South || direction == OIS::Pov::East ||
        direction == OIS::Pov::West)
        Capture(DeviceInput::DPad(direction));
}

void UIControlEdit::OnJoyStickAxisCaptured(int axis)
{
    if (m_editedControl != Control_None && !RefusePadInput())
        Capture(DeviceInput::JoyStickAxis(axis));
}
