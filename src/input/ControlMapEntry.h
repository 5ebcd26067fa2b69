#pragma once
#include <vector>

#include "core/XML.h"
#include "input/DeviceInput.h"

// The binding of one control: its slots in order. A scheme keeps at least
// two slots per entry; empty slots have device "none".
class ControlMapEntry : public XML
{
public:
    ControlMapEntry() = default;
    // An entry of the control with two empty slots.
    explicit ControlMapEntry(int control) : m_control(control), m_inputs(2) {}

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    bool operator==(const ControlMapEntry& other) const
    {
        return m_control == other.m_control && m_inputs == other.m_inputs;
    }
    bool operator!=(const ControlMapEntry& other) const { return !(*this == other); }

    int m_control = Control_None;
    std::vector<DeviceInput> m_inputs;
};
