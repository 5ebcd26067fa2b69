#pragma once
#include <string>

#include "core/XML.h"

// The rules of one kind of "use": whether it is offered in a fight, its
// prompt and sounds, its priority, and whether it ends when its mobile
// leaves the scene. Read from a "usage_sequence" element of usage.xml.
class UsageSequence : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int GetType() const { return m_type; }
    bool IsAllowedInCombat() const { return m_allowedInCombat; }
    const std::string& GetNotifyMessage() const { return m_notifyMessage; }
    const std::string& GetNotifySound() const { return m_notifySound; }
    const std::string& GetUseSound() const { return m_useSound; }
    int GetPriority() const { return m_priority; }
    bool IsRemovedOnSceneSwitch() const { return m_removeOnSceneSwitch; }

private:
    int m_type = 0;
    bool m_allowedInCombat = true;
    std::string m_notifyMessage;
    std::string m_notifySound;
    std::string m_useSound;
    int m_priority = 1;
    bool m_removeOnSceneSwitch = false;
};
