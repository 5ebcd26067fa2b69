#include "story/ConversationData.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"

ConversationData::ConversationData(Mobile* owner) : MobileData(MobileData_Conversation)
{
    m_owner = owner;
}

ConversationData::ConversationData(const ConversationData& tmpl, Mobile* owner) : MobileData(MobileData_Conversation)
{
    m_owner = owner;
    FieldCopier::Copy(*this, tmpl);
}

// The trigger, the talk rules and the voice lines come from the template:
// they are never saved.
template <class Io>
void ConversationData::Fields(Io& io)
{
    io.Field("trigger_radius", m_triggerRadius, kReadOnly);
    io.Field("trigger_offset", m_triggerOffset, kReadOnly);
    io.Field("talk_disabled", m_talkDisabled, kReadOnly);
    io.Field("talks_on_landscape", m_talksOnLandscape, kReadOnly);
    io.Field("personality", m_personality, Omit(0));
    io.MidList("current_conversation", m_currentConversation);
    io.Field("voice_over_volume", m_voiceOverVolume, kReadOnly);
    io.Field("voice_over_alt_personality", m_voiceOverAltPersonality, kReadOnly);
    io.List("friendly_fire_voice_over", m_friendlyFireVoiceOver, kReadOnly);
    io.List("friendly_fire_voice_over_alt", m_friendlyFireVoiceOverAlt, kReadOnly);
    io.Copied("chosen_friendly_fire_line", m_chosenFriendlyFireLine);
    io.List("death_taunt_voice_over", m_deathTauntVoiceOver, kReadOnly);
}

void ConversationData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement ConversationData::SaveXML(const std::string& name)
{
    return FieldWriter<ConversationData>::Save(*this, name);
}

const std::vector<std::string>& ConversationData::FriendlyFireLines() const
{
    return m_personality == m_voiceOverAltPersonality ? m_friendlyFireVoiceOverAlt : m_friendlyFireVoiceOver;
}

std::string ConversationData::GetFriendlyFireVoiceOver()
{
    const std::vector<std::string>& lines = FriendlyFireLines();
    if (lines.empty())
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    if (m_chosenFriendlyFireLine < 0 || m_chosenFriendlyFireLine >= static_cast<int>(lines.size()))
        m_chosenFriendlyFireLine = MathUtil::RandomInt(0, static_cast<int>(lines.size()) - 1);
    return lines[m_chosenFriendlyFireLine];
}

std::string ConversationData::PickRandomVoiceOver(const std::vector<std::string>& lines)
{
    if (lines.empty())
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    return lines[MathUtil::RandomInt(0, static_cast<int>(lines.size()) - 1)];
}
