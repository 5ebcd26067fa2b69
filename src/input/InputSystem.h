#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;
class Person;

// Keyboard, mouse and joysticks, and the active controller.
class InputSystem : public XML, public Singleton<InputSystem>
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
    XmlElement SaveState();
    void LoadState(const XmlElement& element);
    MID GetControlledMID() const { return m_controlledMID; }
    void SetControlledMID(MID mid) { m_controlledMID = mid; }
    // Whether the player controls the mobile.
    bool IsControlled(const Mobile* mobile) const;
    // The analog strength of the control that drives an action or a steer
    // command of the controlled person; 1 until analog controls exist.
    float GetActionControlValue(const Person* person, int actionType) const { return 1.0f; }
    float GetSteerControlValue(const Person* person, int steer) const { return 1.0f; }

private:
    int m_activeControllerKind = ControllerNone;
    MID m_controlledMID = 0;
};
