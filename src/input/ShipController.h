#pragma once
#include "input/ControllerSupport.h"
#include "input/InputController.h"

class ControlScheme;
class Engine;
class Ship;
class ShipCam;

// Flies the player's ship in a star system: the mouse moves a point inside a
// virtual box whose place sets the turn rates, sticks steer directly, keys
// and a throttle lever set the speed, strafes come one per push, and an
// open menu levels the ship and slows it to a quarter of its top speed.
class ShipController : public InputController
{
public:
    // Half the width of the mouse's virtual box, in scaled mouse units.
    static constexpr int kMouseBox = 450;
    // Speed fraction an open menu brakes the ship down to.
    static constexpr float kMenuSpeed = 0.25f;
    // Seconds of play after the UI cursor was last shown before "Fire" counts.
    static constexpr float kFireAfterCursor = 0.8f;
    // A throttle lever this close to the speed leaves it alone.
    static constexpr float kThrottleTolerance = 0.05f;
    // How far the strafe stick goes before it gives a burst.
    static constexpr float kStrafeEdge = 0.8f;
    // Faster pitching and heading while the jump is engaged.
    static constexpr float kJumpPitchFactor = 2.0f;
    static constexpr float kJumpHeadingFactor = 1.35f;
    // How far one zoom step moves the camera, in default offsets.
    static constexpr float kZoomStep = 0.1f;
    // A ship the tunnel's wall hit is held on the path this long, then the
    // player's steering comes back to it until this long after the hit.
    static constexpr float kRealignTime = 0.5f;
    static constexpr float kSteeringBackTime = 1.5f;
    // A control repeated sooner than this (play time) is dropped.
    static constexpr float kRepeatInterval = controls::ControlRepeatGuard::kRepeatInterval;

    ShipController() : InputController(Kind_Ship) {}

    void Update(OIS::Keyboard* keyboard, OIS::Mouse* mouse, OIS::JoyStick* joystick, float dt) override;
    void OnKey(const OIS::KeyEvent& event) override;
    void OnMouseButton(const OIS::MouseEvent& event, OIS::MouseButtonID button) override;
    void OnJoyStickButton(const OIS::JoyStickEvent& event, int button) override;
    void OnDPad(const OIS::JoyStickEvent& event, int pov) override;
    void OnJoyStickAxis(int axis) override;

    void DoControl(int control);
    bool IsAiming(const ControlScheme* scheme) const;
    // The ability component of that kind (0: an empty slot) starts its use.
    void UseShipComponent(int kind, Ship* ship);

    // Forgets the mouse's place in the virtual box (the engine's steering
    // was reset, or the UI took the mouse).
    void CenterMouse() { m_headingOffset = m_pitchOffset = m_rollOffset = 0; }

private:
    struct Steering
    {
        float heading = 0.0f;
        float pitch = 0.0f;
        float roll = 0.0f;
        bool mouseMode = true;
    };

    Steering ReadSteering(OIS::Mouse* mouse);
    void SteerShip(Ship* ship, Engine* engine, float dt, Steering steering);
    // While "Rotate Camera" is held the camera looks round the ship instead
    // of the ship turning.
    void FreeLook(ShipCam* cam, OIS::Mouse* mouse, float heading, float pitch);
    // The beam charges exactly while "Fire" is held.
    void ChargeBeam(Ship* ship);
    // The zoom keys and the mouse wheel.
    void ZoomCamera(ShipCam* cam, OIS::Mouse* mouse, ControlScheme* scheme, Ship* ship);
    // "Use": the pilot uses what is at hand.
    void Use(Ship* ship);
    // "Jump": engages a pending jump, else asks for one to the selection.
    void Jump(Ship* ship);
    // Selects an ability slot, highlights it and uses its component.
    void UseSlot(Ship* ship, unsigned slot);
    void Throttle(Engine* engine, ControlScheme* scheme, float dt);
    void StrafeWithStick(Engine* engine, ControlScheme* scheme, float dt);
    static bool CanHandleEvents();

    controls::ControlRepeatGuard m_repeatGuard;
    float m_lastStrafeAxisValue = 0.0f;
    int m_headingOffset = 0;
    int m_pitchOffset = 0;
    int m_rollOffset = 0;
    bool m_aimToggled = false;
};
