#include "story/ConversationData.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"

ConversationData::ConversationData(Mobile* owner) : MobileData(MobileData_Conversation)
{
    m_owner = owner;
}

ConversationData::ConversationData(const ConversationData& tmpl, Mobile* owner)
    : MobileData(MobileData_Conversation), m_triggerRadius(tmpl.m_triggerRadius), m_triggerOffset(tmpl.m_triggerOffset),
      m_talkDisabled(tmpl.m_talkDisabled), m_talksOnLandscape(tmpl.m_talksOnLandscape),
      m_personality(tmpl.m_personality)
{
    m_owner = owner;
}

// The trigger and the talk rules come from the template: they are never
// saved.
template <class Io>
void ConversationData::Fields(Io& io)
{
    io.Field("trigger_radius", m_triggerRadius, kReadOnly);
    io.Field("trigger_offset", m_triggerOffset, kReadOnly);
    io.Field("talk_disabled", m_talkDisabled, kReadOnly);
    io.Field("talks_on_landscape", m_talksOnLandscape, kReadOnly);
    io.Field("personality", m_personality, Omit(0));
    io.MidList("current_conversation", m_currentConversation);
}

void ConversationData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement ConversationData::SaveXML(const std::string& name)
{
    return FieldWriter<ConversationData>::Save(*this, name);
}
