#pragma once
#include "input/InputController.h"

// The galaxy map's camera while its side panel is shown: a stick turns and
// moves it, the wheel zooms, dragging with "Aim" or "Fire" held turns the
// map, held movement controls steer it, and "Galaxy Map Panel" closes it.
class GalaxyViewController : public InputController
{
public:
    // Raw stick units around the centre that move nothing.
    static constexpr float kStickDeadZone = 6553.0f;

    GalaxyViewController() : InputController(Kind_GalaxyView) {}

    // Whether the map may be turned by dragging the mouse now (and the
    // mouse then does not move the cursor).
    static bool IsDraggingView();
    // A raw stick value (-32768..32767) as the map's camera takes it: the
    // dead zone taken off toward the centre, scaled by 1/32768.
    static float StickValue(float raw);

    void Update(OIS::Keyboard* keyboard, OIS::Mouse* mouse, OIS::JoyStick* joystick, float dt) override;
    void OnKey(const OIS::KeyEvent& event) override;
    void OnMouseButton(const OIS::MouseEvent& event, OIS::MouseButtonID button) override;
    void OnJoyStickButton(const OIS::JoyStickEvent& event, int button) override;
    void OnDPad(const OIS::JoyStickEvent& event, int pov) override;
    void OnJoyStickAxis(int axis) override;

private:
    // A control pressed on the map: only "Galaxy Map Panel" acts, closing it.
    static void DoControl(int control);
};
