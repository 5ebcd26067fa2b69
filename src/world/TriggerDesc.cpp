#include "world/TriggerDesc.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/StringUtil.h"

// The function is named; read, an unknown name does nothing.
template <class Io>
void TriggerDesc::Fields(Io& io)
{
    io.Field("position", m_position);
    io.Field("size", m_size, kRequired);
    if constexpr (Io::kReading)
    {
        std::string function;
        if (io.Field("function", function, kRequired))
        {
            m_function = GetEnum(EnumMap::TriggerFunction, function);
            // The empty name would find the end of the table.
            if (function.empty() || m_function >= EnumMap::Count(EnumMap::TriggerFunction))
                m_function = TriggerFunction_None;
            if (m_function == TriggerFunction_None && !EqualsNoCase(function, "none"))
                LogErr("Unknown trigger function \"" + function + "\": the trigger does nothing", 2);
        }
    }
    else
        io.Copied("function", m_function);
    io.Field("data", m_data);
}

void TriggerDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
