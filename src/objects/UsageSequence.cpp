/*
 * Reads the rules of one kind of use by listing its fields once for the reader.
 */
#include "objects/UsageSequence.h"

#include "core/FieldReader.h"

#include "objects/UsageType.h"

// Defined in this source file, so it can only be instantiated here. Only the type and the prompt
// are required; the default priority of 1 is enough to be picked.
template <class Io>
void UsageSequence::Fields(Io& io)
{
    io.Enum("type", m_type, UsageTypeName, kRequired);
    io.Field("allowed_in_combat", m_allowedInCombat);
    io.Field("notify_message", m_notifyMessage, kRequired);
    io.Field("notify_sound", m_notifySound);
    io.Field("use_sound", m_useSound);
    io.Field("priority", m_priority);
    io.Field("remove_on_scene_switch", m_removeOnSceneSwitch);
}

void UsageSequence::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
