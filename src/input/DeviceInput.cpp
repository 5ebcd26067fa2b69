/*
 * Builds, loads, saves and compares single input slots. The factories and LoadXML both leave the
 * fields that a device does not use at their defaults, which lets operator== compare all fields
 * without looking at the device.
 */
#include "input/DeviceInput.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"

namespace
{
DeviceInput Make(int device, int keyCode, int button, int axis)
{
    DeviceInput input;
    input.m_device = device;
    input.m_keyCode = keyCode;
    input.m_button = button;
    input.m_axis = axis;
    return input;
}
}

DeviceInput DeviceInput::Key(int keyCode)
{
    return Make(Device_Keyboard, keyCode, -1, -1);
}

DeviceInput DeviceInput::MouseButton(int button)
{
    return Make(Device_Mouse, 0, button, -1);
}

DeviceInput DeviceInput::JoyStickButton(int button)
{
    return Make(Device_JoyStick, 0, button, -1);
}

DeviceInput DeviceInput::JoyStickAxis(int axis)
{
    return Make(Device_JoyStick, 0, -1, axis);
}

DeviceInput DeviceInput::DPad(int povDirection)
{
    return Make(Device_DPad, 0, povDirection, -1);
}

template <class Io>
void DeviceInput::Fields(Io& io)
{
    // The device comes first because its value decides which of the other fields are read or
    // written.
    io.Enum("device", m_device, EnumMap::InputDevice, kRequired);
    if (m_device == Device_Keyboard)
        io.Field("key_code", m_keyCode, kRequired);
    else if (m_device != Device_None)
    {
        io.Field("button", m_button, Omit(-1));
        io.Field("axis", m_axis, Omit(-1));
        GAME_ASSERT(m_button != -1 || m_axis != -1);
    }
    // Checked only once all fields are read, since the range depends on the device and its number
    // together.
    if constexpr (Io::kReading)
        CheckRange();
}

// Key code 255 is kept and 256 empties the slot; negative numbers do so too. Joystick and D-pad
// numbers are not checked here.
void DeviceInput::CheckRange()
{
    const bool badKey = m_device == Device_Keyboard && (m_keyCode < 0 || m_keyCode > kMaxKeyCode);
    const bool badButton = m_device == Device_Mouse && (m_button < 0 || m_button > kMaxMouseButton);
    if (!badKey && !badButton)
        return;
    // The message is built before Clear, which resets the very number it reports.
    GAME_BAD_DATA(badKey ? "key_code " + std::to_string(m_keyCode) + " is not a key; the slot is left empty"
                         : "mouse button " + std::to_string(m_button) + " is not a button; the slot is left empty");
    Clear();
}

void DeviceInput::LoadXML(const XmlElement& element)
{
    *this = DeviceInput();
    FieldReader::Load(*this, element);
}

XmlElement DeviceInput::SaveXML(const std::string& name)
{
    return FieldWriter<DeviceInput>::Save(*this, name);
}

bool DeviceInput::operator==(const DeviceInput& other) const
{
    return m_device == other.m_device && m_keyCode == other.m_keyCode && m_button == other.m_button &&
           m_axis == other.m_axis;
}
