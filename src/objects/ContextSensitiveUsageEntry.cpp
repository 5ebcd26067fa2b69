/*
 * Builds a usage offer with an absolute expiry time and moves it to and from XML through one
 * shared field list.
 */
#include "objects/ContextSensitiveUsageEntry.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/TimeSystem.h"
#include "objects/UsageType.h"

// Offered at game time 100 with timeout 5, the entry stores 105; -1 is kept as it is.
ContextSensitiveUsageEntry::ContextSensitiveUsageEntry(int type, MID target, float timeout,
                                                       const std::string& textOverride)
    : m_type(type), m_target(target), m_timeout(timeout == -1.0f ? -1.0f : TimeSystem::Get()->GetGameTime() + timeout),
      m_usageTextOverride(textOverride)
{
}

template <class Io>
void ContextSensitiveUsageEntry::Fields(Io& io)
{
    io.Enum("type", m_type, UsageTypeName, kRequired);
    io.Mid("target", m_target, kRequired);
    // Already an absolute game time, so loading must not add the current time again.
    io.Field("timeout", m_timeout, kRequired);
    io.Field("usage_text_override", m_usageTextOverride, Omit(std::string()));
}

void ContextSensitiveUsageEntry::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement ContextSensitiveUsageEntry::SaveXML(const std::string& name)
{
    return FieldWriter<ContextSensitiveUsageEntry>::Save(*this, name);
}
