#pragma once

#include <OISJoyStick.h>
#include <OISKeyboard.h>
#include <OISMouse.h>

class Mobile;

// What the player's input drives: a person, a ship, a vehicle, a camera or
// the UI. The input system routes presses to the active controller's handlers
// and calls its Update once a frame; held input is read in Update.
class InputController
{
public:
    enum Kind
    {
        Kind_None = 0,
        Kind_Ship = 1,
        Kind_Person = 2,
        Kind_UIControl = 3,
        Kind_Vehicle = 4,
        Kind_WatchCam = 5,
        Kind_GalaxyView = 6,
        Kind_DeathCam = 7
    };

    explicit InputController(int kind) : m_kind(kind) {}
    virtual ~InputController() = default;
    InputController(const InputController&) = delete;
    InputController& operator=(const InputController&) = delete;

    int GetKind() const { return m_kind; }

    // Whether this frame is the first the controllers of this kind see of
    // the mobile in the scene it entered last; that frame only notes the
    // entry and moves nothing, so that keys held through a scene switch do
    // not act in the new place at once. Each kind remembers the last entry
    // it saw for the whole run, whichever controller of it was active.
    bool IsFirstFrameInScene(const Mobile& mobile) const;

    // Once a frame with the devices (each may be absent).
    virtual void Update(OIS::Keyboard* keyboard, OIS::Mouse* mouse, OIS::JoyStick* joystick, float dt) = 0;
    virtual void OnKey(const OIS::KeyEvent& event) = 0;
    virtual void OnMouseButton(const OIS::MouseEvent& event, OIS::MouseButtonID button) = 0;
    virtual void OnJoyStickButton(const OIS::JoyStickEvent& event, int button) = 0;
    virtual void OnDPad(const OIS::JoyStickEvent& event, int pov) = 0;
    // An axis newly passed half of its positive range.
    virtual void OnJoyStickAxis(int axis) = 0;

private:
    int m_kind;
};
