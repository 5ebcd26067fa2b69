#pragma once
#include "core/XML.h"

// An analog joystick input that steers: an axis or a slider, by index, maybe
// inverted. Index -1 is no input.
class JoyStickSteerInput : public XML
{
public:
    JoyStickSteerInput() = default;
    JoyStickSteerInput(bool slider, int index, bool invert) : m_slider(slider), m_index(index), m_invert(invert) {}

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    // Whether the input names an axis or slider of the open joystick.
    bool IsValid() const;
    bool operator==(const JoyStickSteerInput& other) const
    {
        return m_slider == other.m_slider && m_index == other.m_index && m_invert == other.m_invert;
    }
    bool operator!=(const JoyStickSteerInput& other) const { return !(*this == other); }

    bool m_slider = false;
    int m_index = -1;
    bool m_invert = false;
};
