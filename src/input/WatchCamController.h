#pragma once
#include "input/InputController.h"

// The developer's free watch camera: the mouse turns it (or, with the left
// button held, orbits its node), the wheel moves it in and out, A and D roll
// it, L hangs a light on it and O takes it back to its place before its node.
class WatchCamController : public InputController
{
public:
    WatchCamController() : InputController(Kind_WatchCam) {}

    void Update(OIS::Keyboard* keyboard, OIS::Mouse* mouse, OIS::JoyStick* joystick, float dt) override;
    void OnKey(const OIS::KeyEvent& event) override;
    void OnMouseButton(const OIS::MouseEvent&, OIS::MouseButtonID) override {}
    void OnJoyStickButton(const OIS::JoyStickEvent&, int) override {}
    void OnDPad(const OIS::JoyStickEvent&, int) override {}
    void OnJoyStickAxis(int) override {}
};
