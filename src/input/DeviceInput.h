#pragma once
#include "core/XML.h"
#include "input/InputControl.h"

// One physical input of a binding slot: a key, a mouse button, a joystick
// button or axis, or a D-pad direction. Device "none" is an empty slot.
class DeviceInput : public XML
{
public:
    DeviceInput() = default;
    static DeviceInput Key(int keyCode);
    static DeviceInput MouseButton(int button);
    static DeviceInput JoyStickButton(int button);
    static DeviceInput JoyStickAxis(int axis);
    static DeviceInput DPad(int povDirection);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    bool IsEmpty() const { return m_device == Device_None; }
    // Makes the slot empty.
    void Clear() { *this = DeviceInput(); }
    // Whether a joystick slot names a button (else it names an axis).
    bool IsJoyStickButton() const { return m_device == Device_JoyStick && m_button >= 0; }
    bool IsJoyStickAxis() const { return m_device == Device_JoyStick && m_button < 0 && m_axis >= 0; }
    bool operator==(const DeviceInput& other) const;
    bool operator!=(const DeviceInput& other) const { return !(*this == other); }

    // The highest key code and mouse button a binding may hold: the input
    // library indexes its key and button state by them.
    static constexpr int kMaxKeyCode = 255;
    static constexpr int kMaxMouseButton = 7;

    int m_device = Device_None;
    int m_keyCode = 0;
    // Mouse button, joystick button index or D-pad direction; -1 for none.
    int m_button = -1;
    // Joystick axis index when the button is -1; -1 for none.
    int m_axis = -1;

private:
    // A slot read from a user's file that names a key or mouse button out of
    // range becomes empty.
    void CheckRange();
};
