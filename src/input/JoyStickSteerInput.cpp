/*
 * Saves, loads and compares against the open joystick a steering input, with one shared field list
 * for both directions of the XML.
 */
#include "input/JoyStickSteerInput.h"

#include <OISJoyStick.h>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "input/InputSystem.h"

template <class Io>
void JoyStickSteerInput::Fields(Io& io)
{
    io.Field("slider", m_slider, kRequired);
    io.Field("index", m_index, kRequired);
    io.Field("invert", m_invert, kRequired);
}

void JoyStickSteerInput::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement JoyStickSteerInput::SaveXML(const std::string& name)
{
    return FieldWriter<JoyStickSteerInput>::Save(*this, name);
}

bool JoyStickSteerInput::IsValid() const
{
    const OIS::JoyStick* joystick = InputSystem::Get()->GetJoyStick();
    if (!joystick || m_index < 0)
        return false;
    // Axes and sliders are numbered separately, so with 4 axes and 2 sliders index 2 passes as an
    // axis but not as a slider.
    const int count =
        m_slider ? joystick->getNumberOfComponents(OIS::OIS_Slider) : joystick->getNumberOfComponents(OIS::OIS_Axis);
    return m_index < count;
}
