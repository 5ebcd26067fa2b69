#pragma once
#include <deque>

#include "input/ControllerSupport.h"
#include "input/InputController.h"

class ControlScheme;
class Mobile;
class Person;
class PersonCam;
class WeaponStats;

// Walks the player's person: held controls request and cancel the person's
// actions (walk, run, back up, strafe, turn), the mouse or a stick turns the
// person and the camera, and pressed controls use, reload and attack. Only
// turning moves the person directly; the action system plays the rest.
class PersonController : public InputController
{
public:
    // A control repeated sooner than this (play time) is dropped.
    static constexpr float kRepeatInterval = controls::ControlRepeatGuard::kRepeatInterval;
    // Fire does nothing this long after the UI's cursor was last shown, so
    // the click that closes a menu does not shoot.
    static constexpr float kFireAfterCursor = 0.8f;
    // A stick pushed less than this does not walk.
    static constexpr float kWalkDeadBand = 0.3f;
    // A stick pushed forward this far runs; this far runs at full speed.
    static constexpr float kRunThreshold = 0.65f;
    static constexpr float kFullRun = 0.95f;
    // A stick turned this far plays the turning animation.
    static constexpr float kStickTurnThreshold = 0.25f;
    // A strafe stick pushed beyond this strafes.
    static constexpr float kStickStrafeThreshold = 0.25f;

    PersonController() : InputController(Kind_Person) {}

    void Update(OIS::Keyboard* keyboard, OIS::Mouse* mouse, OIS::JoyStick* joystick, float dt) override;
    void OnKey(const OIS::KeyEvent& event) override;
    void OnMouseButton(const OIS::MouseEvent& event, OIS::MouseButtonID button) override;
    void OnJoyStickButton(const OIS::JoyStickEvent& event, int button) override;
    void OnDPad(const OIS::JoyStickEvent& event, int pov) override;
    void OnJoyStickAxis(int axis) override;

    void DoControl(int control);
    // The analog strength of a movement control for the controlled person:
    // Fast and Run Lock stand for forward and backward (a steer command of
    // an action has the number of its control); 1 for everything else.
    float GetControlValue(const Mobile* mobile, int control) const;
    bool IsAiming(const ControlScheme* scheme) const;
    bool IsRunLocked() const { return m_runLock; }
    void StartAttack(int actionType);
    void StopAttack();
    int GetHeldAttack() const { return m_heldAttack; }
    // Whether the gun's attack may start while its other attack (other) may
    // still be playing: not while other is held, while its animation is in
    // its first moments or still weighs much; a current other attack is
    // stopped and the switch waits for the next frame.
    bool CanSwitchAttack(Person* person, int other);
    // An attack animation younger than this is not cut short by the other
    // attack; one weighing more than this blocks the switch.
    static constexpr float kSwitchMinTime = 0.38f;
    static constexpr float kSwitchMaxWeight = 0.6f;
    // A Berserk person runs on its own once the effect is this old.
    static constexpr float kBerserkRunAfter = 2.0f;
    float GetAttackStartTime() const { return m_attackStartTime; }

    // Mouse smoothing: the frame rate over about half a second, and the
    // mouse's motion averaged over a window of frames that follows it.
    void TrackFrameRate(float dt);
    float GetAverageFrameRate() const;
    float SmoothMouseX(int sample, bool crosshairs, float smoothness);
    float SmoothMouseY(int sample, bool crosshairs, float smoothness);

private:
    struct Samples
    {
        std::deque<int> values;
        int sum = 0;
    };

    static bool CanAct(const Person* person);
    static bool CanHandleEvents();
    Person* ActingPerson() const;
    float Smooth(Samples& samples, int sample, bool crosshairs, float smoothness) const;
    void Fire(Person* person);
    // Fire held with a gun or a melee weapon in the selected slot: its
    // attack, or a reload when a gun is empty.
    void FireWeapon(Person* person, const WeaponStats& own);
    // Berserk: the selected gun fires on its own, or reloads when empty.
    void FireBerserk(Person* person);
    // A gun with a second attack fires it on Aim; otherwise Aim roars or
    // shows the crosshairs.
    void AltAttackAndCrosshairs(Person* person, const ControlScheme* scheme);
    void MoveWithMouse(Person* person, ControlScheme* scheme, OIS::Mouse* mouse, PersonCam* cam, float dt);
    void Turn(Person* person, int action, int direction, float time, float amount, bool animate);
    void MoveWithJoyStick(Person* person, ControlScheme* scheme, OIS::JoyStick* joystick, PersonCam* cam, float dt);
    void Reload(Person* person);
    // Weapon 1-3, Next and Previous Weapon: a refusal the player is to see
    // is shown with the error sound.
    void SwitchWeapon(Person* person, int control);
    // Uses the item in the belt slot (selecting the slot first when asked);
    // an empty slot only sounds the error.
    void UseBeltItem(Person* person, int slot, bool select);

    Samples m_mouseX;
    Samples m_mouseY;
    std::deque<float> m_frameRates;
    float m_frameRateSum = 0.0f;
    float m_forwardValue = 1.0f;
    float m_backwardValue = 1.0f;
    float m_strafeLeftValue = 1.0f;
    float m_strafeRightValue = 1.0f;
    controls::ControlRepeatGuard m_repeatGuard;
    int m_heldAttack = 0;
    float m_attackStartTime = -1.0f;
    bool m_runLock = true;
    bool m_aimToggled = false;
};
