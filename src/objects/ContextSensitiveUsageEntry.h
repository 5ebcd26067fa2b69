#pragma once
#include <string>

#include "core/XML.h"

// One use a mobile may make right now: its kind, its target, when it
// expires (game time, -1 for never) and the text id the prompt shows in
// place of the usual one (empty for the usual one).
class ContextSensitiveUsageEntry : public XML
{
public:
    ContextSensitiveUsageEntry() = default;
    // An entry offered now: a timeout other than -1 counts from now.
    ContextSensitiveUsageEntry(int type, MID target, float timeout, const std::string& textOverride);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    int GetType() const { return m_type; }
    MID GetTarget() const { return m_target; }
    float GetTimeout() const { return m_timeout; }
    const std::string& GetUsageTextOverride() const { return m_usageTextOverride; }

private:
    int m_type = 0;
    MID m_target = 0;
    float m_timeout = -1.0f;
    std::string m_usageTextOverride;
};
