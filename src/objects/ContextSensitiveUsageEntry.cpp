#include "objects/ContextSensitiveUsageEntry.h"

#include "core/TimeSystem.h"
#include "objects/UsageData.h"

ContextSensitiveUsageEntry::ContextSensitiveUsageEntry(int type, MID target, float timeout,
                                                       const std::string& textOverride)
    : m_type(type), m_target(target), m_timeout(timeout == -1.0f ? -1.0f : TimeSystem::Get()->GetGameTime() + timeout),
      m_usageTextOverride(textOverride)
{
}

void ContextSensitiveUsageEntry::LoadXML(const XmlElement& e)
{
    ReadEnum(e, "type", m_type, UsageTypeName, true);
    ReadMID(e, "target", m_target, true);
    ReadFloat(e, "timeout", m_timeout, true);
    ReadStdString(e, "usage_text_override", m_usageTextOverride, false);
}

XmlElement ContextSensitiveUsageEntry::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    WriteEnum(e, "type", m_type, UsageTypeName);
    WriteMID(e, "target", m_target);
    WriteFloat(e, "timeout", m_timeout);
    if (!m_usageTextOverride.empty())
        WriteStdString(e, "usage_text_override", m_usageTextOverride);
    return e;
}
