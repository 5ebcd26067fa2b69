/*
 * Keeps two views of the bindings in step: the entries, which lead from a control to its slots,
 * and the reverse maps, which lead from a physical input back to its control. SetControlMapEntry,
 * ClearControl and Unbind change both views, with ReverseMap picking the map and key for a slot.
 * Only the entries are saved; loading passes each one through SetControlMapEntry, which fills the
 * reverse maps again. Steering is stored apart, keyed by control, and takes no part in this.
 */
#include "input/ControlScheme.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"

template <class Io>
void ControlScheme::Fields(Io& io)
{
    io.Enum("type", m_type, EnumMap::ControlSchemeType, kRequired);
    io.Field("use_mouse", m_useMouse, kRequired);
    io.Field("invert_y_axis", m_invertYAxis, kRequired);
    io.Field("mouse_wheel_zoom", m_mouseWheelZoom, kRequired);
    io.Field("mouse_sensitivity", m_mouseSensitivity, kRequired);
    io.Field("mouse_smoothness", m_mouseSmoothness, kRequired);
    io.Field("joyStick_dead_space", m_deadSpace);
    io.Field("joystick_person_heading_turn_mult", m_personHeadingTurnFactor);
    io.Field("joystick_person_pitch_turn_mult", m_personPitchTurnFactor);
    io.Field("speed_is_throttle", m_speedIsThrottle);
    io.Field("joyStick_move_mouse_arrow", m_stickMovesMouseArrow);
    if constexpr (Io::kReading)
    {
        // Steering comes as pairs: the i-th control takes the i-th input.
        std::vector<int> controls;
        std::vector<JoyStickSteerInput> inputs;
        io.EnumList("joyStick_control", controls, EnumMap::InputControl);
        io.Records("joyStick_input", inputs);
        // The two lists are matched by position alone, so with five controls and four inputs there
        // is no telling which pair is broken, and all are dropped.
        if (controls.size() == inputs.size())
        {
            for (size_t i = 0; i < controls.size(); ++i)
                m_steering[controls[i]] = inputs[i];
        }
        else
            GAME_BAD_DATA("the numbers of joyStick_control and joyStick_input differ; no steering is read");
        // Entries bind in file order, so a later entry takes an input from
        // an earlier one.
        for (const XmlElement& child : io.Element().Children("control_map_entry"))
        {
            ControlMapEntry entry;
            entry.LoadXML(child);
            SetControlMapEntry(entry);
        }
    }
    else
    {
        // Each control is written together with its input, in the same order, so that the
        // positions match again on reading.
        for (auto& steer : m_steering)
        {
            int control = steer.first;
            io.Enum("joyStick_control", control, EnumMap::InputControl);
            io.Record("joyStick_input", steer.second);
        }
        for (auto& entry : m_entries)
            io.Record("control_map_entry", entry.second);
    }
    io.Field("aim_is_toggle", m_aimIsToggle);
}

void ControlScheme::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement ControlScheme::SaveXML(const std::string& name)
{
    return FieldWriter<ControlScheme>::Save(*this, name);
}

// Looks up without inserting: asking about an unbound input must not add a key, since operator==
// compares these maps.
int ControlScheme::Find(const std::map<int, int>& map, int key)
{
    const auto it = map.find(key);
    return it == map.end() ? Control_None : it->second;
}

// The key is set only when a map is returned. Keys are bare numbers, so joystick button 2 and
// joystick axis 2 need separate maps to stay distinct. A joystick slot with both numbers set
// counts as a button.
std::map<int, int>* ControlScheme::ReverseMap(const DeviceInput& input, int& key)
{
    switch (input.m_device)
    {
    case Device_Keyboard:
        key = input.m_keyCode;
        return &m_keyMap;
    case Device_Mouse:
        key = input.m_button;
        return &m_mouseButtonMap;
    case Device_JoyStick:
        if (input.IsJoyStickButton())
        {
            key = input.m_button;
            return &m_joyStickButtonMap;
        }
        if (input.IsJoyStickAxis())
        {
            key = input.m_axis;
            return &m_joyStickAxisMap;
        }
        GAME_ASSERT_FAIL();
        return nullptr;
    case Device_DPad:
        key = input.m_button;
        return &m_dpadMap;
    default:
        return nullptr;
    }
}

// The reference points into m_entries and ends when ClearControl erases the entry, which
// SetControlMapEntry also causes. To change a binding, edit a copy and pass that.
const ControlMapEntry& ControlScheme::GetControlMapEntry(int control)
{
    auto it = m_entries.find(control);
    if (it == m_entries.end())
        it = m_entries.emplace(control, ControlMapEntry(control)).first;
    return it->second;
}

void ControlScheme::Unbind(const DeviceInput& input)
{
    int key = 0;
    std::map<int, int>* map = ReverseMap(input, key);
    if (!map)
        return;
    const auto found = map->find(key);
    if (found == map->end())
        return;
    const auto entry = m_entries.find(found->second);
    if (entry != m_entries.end())
    {
        for (DeviceInput& slot : entry->second.m_inputs)
        {
            int slotKey = 0;
            // Slots match by map and key, not by operator==, so a difference in a field that the
            // device does not use cannot hide the slot.
            if (slot.m_device == input.m_device && ReverseMap(slot, slotKey) == map && slotKey == key)
            {
                slot.Clear();
                map->erase(found);
                return;
            }
        }
    }
    // Reached when the reverse map names a control that has no such slot, so the two views
    // disagree. The mapping is still dropped, which leaves the input free to bind.
    GAME_ASSERT_FAIL();
    map->erase(found);
}

void ControlScheme::ClearControl(int control)
{
    const auto it = m_entries.find(control);
    if (it != m_entries.end())
    {
        // The slots are the only record of which keys lead to this control, so the reverse maps
        // are emptied before the entry is erased.
        for (const DeviceInput& slot : it->second.m_inputs)
        {
            int key = 0;
            if (std::map<int, int>* map = ReverseMap(slot, key))
                map->erase(key);
        }
        m_entries.erase(it);
    }
    m_entries[control] = ControlMapEntry(control);
}

void ControlScheme::SetControlMapEntry(const ControlMapEntry& entry)
{
    // The old inputs must be released before the entry is overwritten, or their keys would go on
    // triggering this control.
    ClearControl(entry.m_control);
    ControlMapEntry& stored = m_entries[entry.m_control];
    stored = entry;
    if (stored.m_inputs.size() < 2)
        stored.m_inputs.resize(2);
    for (size_t i = 0; i < stored.m_inputs.size(); ++i)
    {
        const DeviceInput input = stored.m_inputs[i];
        int key = 0;
        std::map<int, int>* map = ReverseMap(input, key);
        if (!map)
            continue;
        // Must come before the new mapping is written. If key 30 belongs to control 5 and is now
        // set for control 9, this empties the slot of 5 and erases 30; only then does 30 point to
        // 9. In the reverse order, Unbind would follow 30 to control 9 and empty the new slot.
        Unbind(input);
        // Unbinding may have emptied an earlier slot of this same entry (the
        // same input twice): the later slot keeps it.
        m_entries[entry.m_control].m_inputs[i] = input;
        (*map)[key] = entry.m_control;
    }
}

// Asking for a control without steering stores a default input for it, so this cannot be const,
// and that control then shows up in GetSteering and in the saved scheme.
const JoyStickSteerInput& ControlScheme::GetSteer(int control)
{
    return m_steering[control];
}

// Ship types form two runs, the plain ones and those moved up by Scheme_DefaultOffset; the test
// relies on no other type lying within either run.
bool ControlScheme::IsShipScheme() const
{
    return (m_type >= Scheme_ShipKeyboard && m_type <= Scheme_ShipJoystick) ||
           (m_type >= Scheme_ShipKeyboard + Scheme_DefaultOffset && m_type <= Scheme_ShipJoystickDefault);
}

bool ControlScheme::operator==(const ControlScheme& other) const
{
    return m_type == other.m_type && m_useMouse == other.m_useMouse && m_invertYAxis == other.m_invertYAxis &&
           m_mouseWheelZoom == other.m_mouseWheelZoom && m_mouseSensitivity == other.m_mouseSensitivity &&
           m_mouseSmoothness == other.m_mouseSmoothness && m_steering == other.m_steering &&
           m_deadSpace == other.m_deadSpace && m_personHeadingTurnFactor == other.m_personHeadingTurnFactor &&
           m_personPitchTurnFactor == other.m_personPitchTurnFactor && m_speedIsThrottle == other.m_speedIsThrottle &&
           m_stickMovesMouseArrow == other.m_stickMovesMouseArrow && m_entries == other.m_entries &&
           m_keyMap == other.m_keyMap && m_mouseButtonMap == other.m_mouseButtonMap &&
           m_joyStickButtonMap == other.m_joyStickButtonMap && m_joyStickAxisMap == other.m_joyStickAxisMap &&
           m_dpadMap == other.m_dpadMap && m_aimIsToggle == other.m_aimIsToggle;
}
