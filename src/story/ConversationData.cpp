/*
 * Keeps what one person needs for talking and moves it between template, save and running game.
 * The copying constructor, LoadXML and SaveXML all go through the single key list in Fields, where
 * the flag on each key decides how it is treated. The voice getters choose between a normal and an
 * alternative list by comparing personalities at each call, and they keep their position or choice
 * in the object, so a change of personality takes effect at the next call. Disabling talk also
 * reaches into the mission world, while the conversation and hail methods touch only this object.
 */
#include "story/ConversationData.h"

#include "core/EnumMap.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/MobileType.h"
#include "core/TimeSystem.h"
#include "missions/MissionWorld.h"
#include "story/IntroSystem.h"

namespace
{
// The player's offer to talk to a person (the Talk usage).
constexpr int kUsageTalk = 3;
}

ConversationData::ConversationData(Mobile* owner) : MobileData(MobileData_Conversation)
{
    m_owner = owner;
}

ConversationData::ConversationData(const ConversationData& tmpl, Mobile* owner) : MobileData(MobileData_Conversation)
{
    // The owner is not among the keys in Fields, so the copy below cannot bring it along and it
    // has to be set here.
    m_owner = owner;
    FieldCopier::Copy(*this, tmpl);
}

// A save writes what differs from the template; the hail requests always,
// the voice lines and their volume never (they come from the template).
template <class Io>
void ConversationData::Fields(Io& io)
{
    io.Enum("personality", m_personality, EnumMap::Personality, kDelta);
    // NotCopied keeps a new person from starting inside its template's conversation, while saves
    // still treat the list as a difference from the template.
    io.List("current_conversation", m_currentConversation, NotCopied(kDelta));
    io.Field("face_conversee", m_faceConversee, kDelta);
    io.Field("trigger_radius", m_triggerRadius, kDelta);
    io.Field("trigger_offset", m_triggerOffset, kDelta);
    io.Field("talk_disabled", m_talkDisabled, kDelta);
    io.Field("remote_hail_disabled", m_remoteHailDisabled, kDelta);
    io.Field("talks_on_landscape", m_talksOnLandscape, kDelta);
    io.Field("conversation_name_override", m_conversationNameOverride, kDelta);
    io.Field("conversation_image_override", m_conversationImageOverride, kDelta);
    // The requests are pairs of lists by position; a copy starts without.
    if constexpr (Io::kReading)
    {
        std::vector<MID> mids;
        std::vector<float> times;
        io.MidList("hail_request_mid", mids);
        io.List("hail_request_time", times);
        if (mids.size() != times.size())
            GAME_BAD_DATA("the hail requests have " + std::to_string(mids.size()) + " objects but " +
                          std::to_string(times.size()) + " times");
        // The shorter list sets the limit, so surplus entries are dropped: 3 objects with 2 times
        // give 2 requests. If an object occurs twice, its later time wins.
        for (size_t i = 0; i < mids.size() && i < times.size(); ++i)
            m_hailRequests[mids[i]] = times[i];
    }
    else if constexpr (Io::kWriting)
    {
        // Each object is written together with its time, so the n-th object and the n-th time
        // belong together when the two lists are read back.
        for (auto& [mid, time] : m_hailRequests)
        {
            // The map's key is const, so the id goes through a copy that can be modified.
            MID written = mid;
            io.Mid("hail_request_mid", written);
            io.Field("hail_request_time", time);
        }
    }
    io.Field("conversation_script", m_conversationScript, kDelta);
    io.List("greeting_voice_over", m_greetingVoiceOver, kReadOnly);
    io.Field("voice_over_volume", m_voiceOverVolume, kReadOnly);
    io.List("greeting_voice_over_alt", m_greetingVoiceOverAlt, kReadOnly);
    io.Enum("voice_over_alt_personality", m_voiceOverAltPersonality, EnumMap::Personality, kReadOnly);
    // The position in the greetings is kept in the save, so the rotation goes on after a load
    // instead of starting over.
    io.Field("next_greeting_voice_over", m_nextGreetingVoiceOver, kDelta);
    io.List("friendly_fire_voice_over", m_friendlyFireVoiceOver, kReadOnly);
    io.List("friendly_fire_voice_over_alt", m_friendlyFireVoiceOverAlt, kReadOnly);
    io.Copied("chosen_friendly_fire_line", m_chosenFriendlyFireLine);
    io.List("death_taunt_voice_over", m_deathTauntVoiceOver, kReadOnly);
    io.Field("face_view_camera_offset", m_faceViewCameraOffset, kDelta);
    io.Field("face_view_rotation", m_faceViewRotation, kDelta);
}

void ConversationData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement ConversationData::SaveXML(const std::string& name)
{
    // The cast gives null both when there is no template part and when it is of another type.
    // Without a template there is nothing to compare with, so the result is an element with the
    // name and no fields.
    const auto* tmpl = dynamic_cast<const ConversationData*>(GetTemplatePart());
    if (!tmpl)
    {
        GAME_ASSERT_FAIL();
        return XmlElement::Create(name);
    }
    return FieldWriter<ConversationData>::Save(*this, name, tmpl);
}

void ConversationData::SetTalkDisabled(bool disabled)
{
    // The flag is stored before the checks, so it holds even when the assertion below ends the
    // call early.
    m_talkDisabled = disabled;
    MissionWorld* world = MissionWorld::Get();
    const MID player = IntroSystem::Get()->GetPlayerMID();
    if (!world || world->GetMobileType(player) != MobileType_Person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The offer is taken away for either value of the flag; passing false does not add one here.
    if (m_owner)
        world->RemoveUsage(player, kUsageTalk, world->GetMID(m_owner));
}

void ConversationData::SetCurrentConversation(int id)
{
    // Clearing first makes the new id replace any earlier one, so the list holds exactly one
    // afterwards.
    m_currentConversation.clear();
    m_currentConversation.push_back(id);
}

void ConversationData::ClearCurrentConversation(int id)
{
    for (auto it = m_currentConversation.begin(); it != m_currentConversation.end(); ++it)
        if (*it == id)
        {
            // Erasing invalidates the iterator, so the method has to leave at once; only the first
            // match is removed. Reaching the end of the loop means that the id was not found.
            m_currentConversation.erase(it);
            return;
        }
    GAME_ASSERT_FAIL();
}

void ConversationData::AddHailRequest(MID mid, float time)
{
    GAME_ASSERT(time > TimeSystem::Get()->GetGameTime());
    // A second request by the same object overwrites the first, so there is one time per object.
    m_hailRequests[mid] = time;
}

float ConversationData::GetHailRequestTime(MID mid) const
{
    // Requests are not removed once their time has passed, so a caller has to compare the result
    // with the current game time.
    auto found = m_hailRequests.find(mid);
    return found == m_hailRequests.end() ? -1.0f : found->second;
}

const std::vector<std::string>& ConversationData::GreetingLines() const
{
    return UsesAltLines() ? m_greetingVoiceOverAlt : m_greetingVoiceOver;
}

std::string ConversationData::GetNextGreetingVoiceOver()
{
    const std::vector<std::string>& lines = GreetingLines();
    if (lines.empty())
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    // With 3 lines the index runs 0, 1, 2, 0. The remainder also brings back an index left from a
    // longer list: 5 becomes 6 % 3 = 0.
    m_nextGreetingVoiceOver = (m_nextGreetingVoiceOver + 1) % static_cast<int>(lines.size());
    // In C++ the remainder keeps the sign of the left operand, so a negative stored index needs
    // lifting: -5 with 3 lines gives -4 % 3 = -1, then 2.
    if (m_nextGreetingVoiceOver < 0)
        m_nextGreetingVoiceOver += static_cast<int>(lines.size());
    return lines[m_nextGreetingVoiceOver];
}

const std::vector<std::string>& ConversationData::FriendlyFireLines() const
{
    return UsesAltLines() ? m_friendlyFireVoiceOverAlt : m_friendlyFireVoiceOver;
}

// The choice starts at -1, which fails the range check and so forces the first pick. Only the
// index is remembered: with 4 chosen, a switch to a list of 3 lines picks again, while 1 stays and
// names the second line of the new list.
std::string ConversationData::GetFriendlyFireVoiceOver()
{
    const std::vector<std::string>& lines = FriendlyFireLines();
    if (lines.empty())
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    // A list that shrank (the personality changed) is picked from afresh.
    if (m_chosenFriendlyFireLine < 0 || m_chosenFriendlyFireLine >= static_cast<int>(lines.size()))
        m_chosenFriendlyFireLine = MathUtil::RandomInt(0, static_cast<int>(lines.size()) - 1);
    return lines[m_chosenFriendlyFireLine];
}

std::string ConversationData::PickRandomVoiceOver(const std::vector<std::string>& lines)
{
    // An empty list must be turned away first, as the random range below would run from 0 to -1.
    if (lines.empty())
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    return lines[MathUtil::RandomInt(0, static_cast<int>(lines.size()) - 1)];
}
