#pragma once
#include "input/InputController.h"

// The control editing screen's capture: every raw input goes to the screen,
// which binds it to the slot that waits for one. It maps nothing itself.
class UIControlController : public InputController
{
public:
    UIControlController() : InputController(Kind_UIControl) {}

    void Update(OIS::Keyboard*, OIS::Mouse*, OIS::JoyStick*, float) override {}
    void OnKey(const OIS::KeyEvent& event) override;
    void OnMouseButton(const OIS::MouseEvent& event, OIS::MouseButtonID button) override;
    void OnJoyStickButton(const OIS::JoyStickEvent& event, int button) override;
    void OnDPad(const OIS::JoyStickEvent& event, int pov) override;
    // Only an Xbox pad's triggers bind as axes.
    void OnJoyStickAxis(int axis) override;
};
