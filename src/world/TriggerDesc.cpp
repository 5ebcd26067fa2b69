#include "world/TriggerDesc.h"

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/StringUtil.h"

void TriggerDesc::LoadXML(const XmlElement& e)
{
    ReadVector3(e, "position", m_position, false);
    ReadVector3(e, "size", m_size, true);
    std::string function;
    if (ReadStdString(e, "function", function, true))
    {
        m_function = GetEnum(EnumMap::TriggerFunction, function);
        // The empty name would find the end of the table.
        if (function.empty() || m_function >= EnumMap::Count(EnumMap::TriggerFunction))
            m_function = TriggerFunction_None;
        if (m_function == TriggerFunction_None && !EqualsNoCase(function, "none"))
            LogErr("Unknown trigger function \"" + function + "\": the trigger does nothing", 2);
    }
    ReadStdString(e, "data", m_data, false);
}
