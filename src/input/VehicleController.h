/*
 * Stands in as the input controller for a vehicle: frame updates, keys, buttons and axes delivered
 * to it end in empty overrides, and only the kind given to the base marks it out.
 */
#pragma once
#include "input/InputController.h"

// A vehicle under the player's control takes no input.
class VehicleController : public InputController
{
public:
    VehicleController() : InputController(Kind_Vehicle) {}

    void Update(OIS::Keyboard*, OIS::Mouse*, OIS::JoyStick*, float) override {}
    void OnKey(const OIS::KeyEvent&) override {}
    void OnMouseButton(const OIS::MouseEvent&, OIS::MouseButtonID) override {}
    void OnJoyStickButton(const OIS::JoyStickEvent&, int) override {}
    void OnDPad(const OIS::JoyStickEvent&, int) override {}
    void OnJoyStickAxis(int) override {}
};
