#pragma once
#include <map>
#include <string>
#include <vector>

#include <OgreVector.h>

#include "objects/MobileData.h"

// How a person talks: its personality and script, the sphere around it in
// which others may start a talk, whether it talks at all, from afar and on
// planets, how the Communicate screen shows it, its voice recordings, and
// the conversation it is in. A save writes what differs from the person's
// template (hail requests always, the voice lists never).
class ConversationData : public MobileData
{
public:
    explicit ConversationData(Mobile* owner);
    // A new person's copy of its template's: everything but the current
    // conversation and the hail requests, which start empty.
    ConversationData(const ConversationData& tmpl, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    int GetPersonality() const { return m_personality; }
    void SetPersonality(int personality) { m_personality = personality; }
    bool GetFaceConversee() const { return m_faceConversee; }
    float GetTriggerRadius() const { return m_triggerRadius; }
    const Ogre::Vector3& GetTriggerOffset() const { return m_triggerOffset; }
    bool IsTalkDisabled() const { return m_talkDisabled; }
    // Stores the flag and takes the player's offers to talk to this person
    // away at once (a player who is no person asserts, nothing is taken).
    void SetTalkDisabled(bool disabled);
    bool IsRemoteHailDisabled() const { return m_remoteHailDisabled; }
    void SetRemoteHailDisabled(bool disabled) { m_remoteHailDisabled = disabled; }
    bool TalksOnLandscape() const { return m_talksOnLandscape; }
    bool HasConversationNameOverride() const { return !m_conversationNameOverride.empty(); }
    const std::string& GetConversationNameOverride() const { return m_conversationNameOverride; }
    bool HasConversationImageOverride() const { return !m_conversationImageOverride.empty(); }
    const std::string& GetConversationImageOverride() const { return m_conversationImageOverride; }
    const std::string& GetConversationScript() const { return m_conversationScript; }
    void SetConversationScript(const std::string& script) { m_conversationScript = script; }
    float GetVoiceOverVolume() const { return m_voiceOverVolume; }
    const Ogre::Vector3& GetFaceViewCameraOffset() const { return m_faceViewCameraOffset; }
    void SetFaceViewCameraOffset(const Ogre::Vector3& offset) { m_faceViewCameraOffset = offset; }
    float GetFaceViewRotation() const { return m_faceViewRotation; }
    void SetFaceViewRotation(float degrees) { m_faceViewRotation = degrees; }

    // The conversation the person is in (one id at most in practice).
    const std::vector<int>& GetCurrentConversation() const { return m_currentConversation; }
    bool HasCurrentConversation() const { return !m_currentConversation.empty(); }
    bool IsInConversation() const { return HasCurrentConversation(); }
    void SetCurrentConversation(int id);
    // Removes the id; one the person is not in asserts.
    void ClearCurrentConversation(int id);
    // Forgets every conversation (none runs after a load).
    void ClearAllConversations() { m_currentConversation.clear(); }

    // Hail requests: a future game time by object (a time not in the future
    // asserts and is kept all the same); -1 for an object without one.
    void AddHailRequest(MID mid, float time);
    float GetHailRequestTime(MID mid) const;

    // The next greeting of the list in use (the alternative one while the
    // personality is the alternative personality): the index moves on by
    // one first, so a fresh person greets with entry 1. None asserts.
    bool HasGreetingVoiceOver() const { return !GreetingLines().empty(); }
    std::string GetNextGreetingVoiceOver();
    // What the person says when a friend shoots it: the first call picks one
    // line of the list in use at random; the person keeps saying that one.
    // Without lines, an assertion and no line.
    bool HasFriendlyFireVoiceOver() const { return !FriendlyFireLines().empty(); }
    std::string GetFriendlyFireVoiceOver();
    // What the person says over a foe it killed.
    const std::vector<std::string>& GetDeathTauntVoiceOver() const { return m_deathTauntVoiceOver; }
    // Whether a list of voice lines holds any, and one of them at random
    // (an empty list asserts and gives no line).
    static bool HasVoiceOver(const std::vector<std::string>& lines) { return !lines.empty(); }
    static std::string PickRandomVoiceOver(const std::vector<std::string>& lines);

private:
    bool UsesAltLines() const { return m_personality == m_voiceOverAltPersonality; }
    const std::vector<std::string>& GreetingLines() const;
    const std::vector<std::string>& FriendlyFireLines() const;

    int m_personality = 0;
    std::vector<int> m_currentConversation;
    bool m_faceConversee = true;
    float m_triggerRadius = 4.0f;
    Ogre::Vector3 m_triggerOffset = Ogre::Vector3::ZERO;
    bool m_talkDisabled = false;
    bool m_remoteHailDisabled = false;
    bool m_talksOnLandscape = false;
    std::string m_conversationNameOverride;
    std::string m_conversationImageOverride;
    std::map<MID, float> m_hailRequests;
    std::string m_conversationScript;
    std::vector<std::string> m_greetingVoiceOver;
    float m_voiceOverVolume = 0.5f;
    std::vector<std::string> m_greetingVoiceOverAlt;
    int m_voiceOverAltPersonality = 0;
    int m_nextGreetingVoiceOver = 0;
    std::vector<std::string> m_friendlyFireVoiceOver;
    std::vector<std::string> m_friendlyFireVoiceOverAlt;
    int m_chosenFriendlyFireLine = -1;
    std::vector<std::string> m_deathTauntVoiceOver;
    Ogre::Vector3 m_faceViewCameraOffset = Ogre::Vector3::ZERO;
    float m_faceViewRotation = 0.0f;
};
