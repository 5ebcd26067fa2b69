#include "story/ConversationData.h"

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

void ConversationData::LoadXML(const XmlElement& e)
{
    ReadFloat(e, "trigger_radius", m_triggerRadius, false);
    ReadVector3(e, "trigger_offset", m_triggerOffset, false);
    ReadBool(e, "talk_disabled", m_talkDisabled, false);
    ReadBool(e, "talks_on_landscape", m_talksOnLandscape, false);
    ReadInt(e, "personality", m_personality, false);
    ReadMIDVector(e, "current_conversation", m_currentConversation, false);
}

XmlElement ConversationData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    if (m_personality != 0)
        WriteInt(e, "personality", m_personality);
    WriteMIDVector(e, "current_conversation", m_currentConversation);
    return e;
}
