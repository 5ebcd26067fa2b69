#pragma once
#include <map>

#include "core/XML.h"
#include "input/ControlMapEntry.h"
#include "input/InputControl.h"
#include "input/JoyStickSteerInput.h"

// Which device inputs trigger which controls, which joystick axes steer, and
// how mouse and joystick behave, for one mode (person or ship) and device.
// Every bound input is in exactly one reverse map, pointing to its control:
// one physical input drives at most one control of a scheme.
class ControlScheme : public XML
{
public:
    ControlScheme() = default;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    // The binding of a control; an unbound control gets (and keeps) an entry
    // with two empty slots.
    const ControlMapEntry& GetControlMapEntry(int control);
    // Binds the entry's inputs to its control, taking each from whichever
    // control held it before.
    void SetControlMapEntry(const ControlMapEntry& entry);
    // Unbinds every input of the control.
    void ClearControl(int control);

    // The control an input triggers, 0 when unbound.
    int GetControlForKey(int keyCode) const { return Find(m_keyMap, keyCode); }
    int GetControlForMouseButton(int button) const { return Find(m_mouseButtonMap, button); }
    int GetControlForJoyStickButton(int button) const { return Find(m_joyStickButtonMap, button); }
    int GetControlForJoyStickAxis(int axis) const { return Find(m_joyStickAxisMap, axis); }
    int GetControlForDPad(int povDirection) const { return Find(m_dpadMap, povDirection); }

    // The steering inputs: throttle (forward), strafe, roll, pitch and turn.
    const JoyStickSteerInput& GetForwardAxis() { return GetSteer(Control_Forward); }
    const JoyStickSteerInput& GetStrafeAxis() { return GetSteer(Control_StrafeLeft); }
    const JoyStickSteerInput& GetRollAxis() { return GetSteer(Control_Clockwise); }
    const JoyStickSteerInput& GetPitchAxis() { return GetSteer(Control_TurnUp); }
    const JoyStickSteerInput& GetTurnAxis() { return GetSteer(Control_TurnLeft); }
    void SetForwardAxis(const JoyStickSteerInput& input) { m_steering[Control_Forward] = input; }
    void SetStrafeAxis(const JoyStickSteerInput& input) { m_steering[Control_StrafeLeft] = input; }
    void SetRollAxis(const JoyStickSteerInput& input) { m_steering[Control_Clockwise] = input; }
    void SetPitchAxis(const JoyStickSteerInput& input) { m_steering[Control_TurnUp] = input; }
    void SetTurnAxis(const JoyStickSteerInput& input) { m_steering[Control_TurnLeft] = input; }
    // The steering input of a control (1, 3, 5, 7 or 9); an invalid input
    // when none is stored.
    const JoyStickSteerInput& GetSteer(int control);
    void SetSteer(int control, const JoyStickSteerInput& input) { m_steering[control] = input; }
    const std::map<int, JoyStickSteerInput>& GetSteering() const { return m_steering; }

    bool IsShipScheme() const;

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    bool UsesMouse() const { return m_useMouse; }
    void SetUseMouse(bool use) { m_useMouse = use; }
    bool IsJoyStickScheme() const { return !m_useMouse; }
    bool IsInvertYAxis() const { return m_invertYAxis; }
    void SetInvertYAxis(bool invert) { m_invertYAxis = invert; }
    bool IsMouseWheelZoom() const { return m_mouseWheelZoom; }
    void SetMouseWheelZoom(bool zoom) { m_mouseWheelZoom = zoom; }
    float GetMouseSensitivity() const { return m_mouseSensitivity; }
    void SetMouseSensitivity(float value) { m_mouseSensitivity = value; }
    float GetMouseSmoothness() const { return m_mouseSmoothness; }
    void SetMouseSmoothness(float value) { m_mouseSmoothness = value; }
    float GetDeadSpace() const { return m_deadSpace; }
    void SetDeadSpace(float value) { m_deadSpace = value; }
    float GetPersonHeadingTurnFactor() const { return m_personHeadingTurnFactor; }
    void SetPersonHeadingTurnFactor(float value) { m_personHeadingTurnFactor = value; }
    float GetPersonPitchTurnFactor() const { return m_personPitchTurnFactor; }
    void SetPersonPitchTurnFactor(float value) { m_personPitchTurnFactor = value; }
    bool IsSpeedThrottle() const { return m_speedIsThrottle; }
    void SetSpeedIsThrottle(bool value) { m_speedIsThrottle = value; }
    bool DoesStickMoveMouseArrow() const { return m_stickMovesMouseArrow; }
    void SetStickMovesMouseArrow(bool value) { m_stickMovesMouseArrow = value; }
    bool IsAimToggle() const { return m_aimIsToggle; }
    void SetAimIsToggle(bool value) { m_aimIsToggle = value; }

    bool operator==(const ControlScheme& other) const;
    bool operator!=(const ControlScheme& other) const { return !(*this == other); }

private:
    static int Find(const std::map<int, int>& map, int key);
    // The reverse map and its key for a non-empty input; null for an empty
    // slot or a joystick slot naming neither button nor axis.
    std::map<int, int>* ReverseMap(const DeviceInput& input, int& key);
    // Frees an input from the control that holds it: that control's slot
    // becomes empty.
    void Unbind(const DeviceInput& input);

    int m_type = Scheme_None;
    bool m_useMouse = true;
    bool m_invertYAxis = false;
    bool m_mouseWheelZoom = true;
    float m_mouseSensitivity = 0.5f;
    float m_mouseSmoothness = 0.5f;
    std::map<int, JoyStickSteerInput> m_steering;
    float m_deadSpace = 0.0f;
    float m_personHeadingTurnFactor = 1.0f;
    float m_personPitchTurnFactor = 1.0f;
    bool m_speedIsThrottle = false;
    bool m_stickMovesMouseArrow = true;
    std::map<int, ControlMapEntry> m_entries;
    std::map<int, int> m_keyMap;
    std::map<int, int> m_mouseButtonMap;
    std::map<int, int> m_joyStickButtonMap;
    std::map<int, int> m_joyStickAxisMap;
    std::map<int, int> m_dpadMap;
    bool m_aimIsToggle = false;
};
