/*
 * Loads and saves one control's binding through a single field list that both directions share.
 */
#include "input/ControlMapEntry.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"

template <class Io>
void ControlMapEntry::Fields(Io& io)
{
    io.Enum("control", m_control, EnumMap::InputControl, kRequired);
    io.Records("input", m_inputs);
}

// Starts from a fresh entry, so nothing of an earlier binding stays.
void ControlMapEntry::LoadXML(const XmlElement& element)
{
    *this = ControlMapEntry();
    FieldReader::Load(*this, element);
}

XmlElement ControlMapEntry::SaveXML(const std::string& name)
{
    return FieldWriter<ControlMapEntry>::Save(*this, name);
}
