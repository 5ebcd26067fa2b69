#pragma once
#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;
class Person;

// Keyboard, mouse and joysticks, and the active controller.
class InputSystem : public XML, public SavedSystem, public Singleton<InputSystem>
{
public:
    enum ControllerKind
    {
        ControllerNone = 0,
        ControllerShip = 1,
        ControllerPerson = 2,
        ControllerUIControl = 3,
        ControllerVehicle = 4,
        ControllerWatchCam = 5,
        ControllerGalaxyView = 6,
        ControllerDeathCam = 7
    };

    InputSystem();
    ~InputSystem() override;

    void Init();
    void Tick(float dt);
    // The kind of the active controller, ControllerNone without one.
    int GetActiveControllerKind() const { return m_activeControllerKind; }
    void SetActiveControllerKind(int kind) { m_activeControllerKind = kind; }

    // The saved state: the object the player controls.
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    // Controls nothing.
    void ResetState() override { SetControlledMID(0); }
    template <class Io>
    void Fields(Io& io);
    MID GetControlledMID() const { return m_controlledMID; }
    void SetControlledMID(MID mid) { m_controlledMID = mid; }
    // Whether the player controls the mobile.
    bool IsControlled(const Mobile* mobile) const;
    // The analog strength of the control that drives an action or a steer
    // command of the controlled person; 1 until analog controls exist.
    float GetActionControlValue(const Person* person, int actionType) const { return 1.0f; }
    float GetSteerControlValue(const Person* person, int steer) const { return 1.0f; }

    // Whether the active control scheme drives the mouse (false without a
    // scheme).
    bool ActiveSchemeUsesMouse() const { return m_schemeUsesMouse; }
    // Whether the last gamepad or joystick input came after the last mouse
    // button press; the device handlers note each.
    bool IsGamepadNewerThanMouse() const { return m_timeLastGamepadInput > m_timeLastMouseButton; }
    void NoteGamepadInput(float playTime) { m_timeLastGamepadInput = playTime; }
    void NoteMouseButton(float playTime) { m_timeLastMouseButton = playTime; }

private:
    int m_activeControllerKind = ControllerNone;
    MID m_controlledMID = 0;
    bool m_schemeUsesMouse = false;
    float m_timeLastGamepadInput = -1.0f;
    float m_timeLastMouseButton = -1.0f;
};
