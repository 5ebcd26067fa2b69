#include "objects/UsageSequence.h"

#include "objects/UsageData.h"

void UsageSequence::LoadXML(const XmlElement& e)
{
    ReadEnum(e, "type", m_type, UsageTypeName, true);
    ReadBool(e, "allowed_in_combat", m_allowedInCombat, false);
    ReadStdString(e, "notify_message", m_notifyMessage, true);
    ReadStdString(e, "notify_sound", m_notifySound, false);
    ReadStdString(e, "use_sound", m_useSound, false);
    ReadInt(e, "priority", m_priority, false);
    ReadBool(e, "remove_on_scene_switch", m_removeOnSceneSwitch, false);
}
