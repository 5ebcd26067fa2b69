#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace OIS
{
class KeyEvent;
class JoyStickEvent;
}
class DeviceInput;

// Editing the bindings of a control scheme. While the screen is shown the
// raw input goes to it: when a binding slot waits for a new input, the next
// key, mouse button, pad button, D-pad direction or trigger is bound there.
class UIControlEdit : public UIScreen
{
public:
    static constexpr int kType = UIScreen_ControlEdit;

    UIControlEdit();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Whether the screen waits for a key to bind (Escape is then bound).
    bool IsKeyCaptureVisible() const;

    // A binding slot (0 or 1) of the control starts waiting for its input.
    void EditBinding(int control, int slot);
    int GetEditedControl() const { return m_editedControl; }
    // Empties the waiting slot.
    void ClearEditedBinding();

    void OnKeyCaptured(const OIS::KeyEvent& event);
    void OnMouseButtonCaptured(int button);
    void OnJoyStickButtonCaptured(int button);
    void OnDPadCaptured(const OIS::JoyStickEvent& event, int pov);
    void OnJoyStickAxisCaptured(int axis);

private:
    // Binds the input to the waiting slot.
    void Capture(const DeviceInput& input);
    // Pad inputs are bound on the gamepad layout, not in the list: a
    // gamepad scheme refuses them here.
    bool RefusePadInput();
    void EndEdit();

    int m_editedControl = 0;
    int m_editedSlot = 0;
    // A binding changed since the screen was opened: leaving saves them.
    bool m_bindingsChanged = false;
};
