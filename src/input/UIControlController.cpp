#include "input/UIControlController.h"

#include "core/LogSystem.h"
#include "input/InputSystem.h"
#include "screens/UIControlEdit.h"
#include "ui/UISystem.h"

namespace
{
// The screen, which should be open; the input goes to it even when not.
UIControlEdit* Screen()
{
    UIControlEdit* screen = UISystem::Get()->GetScreen<UIControlEdit>();
    GAME_ASSERT(screen && screen->IsActive());
    return screen;
}
}

void UIControlController::OnKey(const OIS::KeyEvent& event)
{
    if (UIControlEdit* screen = Screen())
        screen->OnKeyCaptured(event);
}

void UIControlController::OnMouseButton(const OIS::MouseEvent&, OIS::MouseButtonID button)
{
    if (UIControlEdit* screen = Screen())
        screen->OnMouseButtonCaptured(button);
}

void UIControlController::OnJoyStickButton(const OIS::JoyStickEvent&, int button)
{
    if (UIControlEdit* screen = Screen())
        screen->OnJoyStickButtonCaptured(button);
}

void UIControlController::OnDPad(const OIS::JoyStickEvent& event, int pov)
{
    if (UIControlEdit* screen = Screen())
        screen->OnDPadCaptured(event, pov);
}

void UIControlController::OnJoyStickAxis(int axis)
{
    UIControlEdit* screen = Screen();
    InputSystem* input = InputSystem::Get();
    if (!input->GetJoyStick())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Only an Xbox 360 pad binds its triggers.
    if (!input->IsXbox360PadAttached())
        return;
    // The triggers: axes 2 and 5 in the numbering Linux gives these pads
    // (the forced DirectInput one), 4 and 5 otherwise.
    const bool directInput = input->IsDirectInputForced() || input->UsesDirectInputPadNumbering();
    const int leftTrigger = directInput ? 2 : 4;
    if (axis != leftTrigger && axis != 5)
        return;
    if (screen)
        screen->OnJoyStickAxisCaptured(axis);
}
