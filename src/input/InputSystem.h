#pragma once
#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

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

private:
    int m_activeControllerKind = ControllerNone;
    MID m_controlledMID = 0;
};
