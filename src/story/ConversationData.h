#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "objects/MobileData.h"

// How a person talks: the sphere around it in which others may start a talk,
// whether it talks at all and on planets, its personality and the
// conversation it is in. The talks themselves come with the conversation
// system.
class ConversationData : public MobileData
{
public:
    explicit ConversationData(Mobile* owner);
    ConversationData(const ConversationData& tmpl, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    float GetTriggerRadius() const { return m_triggerRadius; }
    const Ogre::Vector3& GetTriggerOffset() const { return m_triggerOffset; }
    bool IsTalkDisabled() const { return m_talkDisabled; }
    bool TalksOnLandscape() const { return m_talksOnLandscape; }
    int GetPersonality() const { return m_personality; }
    void SetPersonality(int personality) { m_personality = personality; }
    // The partners of the conversation the person is in; empty when none.
    const std::vector<MID>& GetCurrentConversation() const { return m_currentConversation; }
    bool IsInConversation() const { return !m_currentConversation.empty(); }

    // The volume the person's voice lines play at.
    float GetVoiceOverVolume() const { return m_voiceOverVolume; }
    // What the person says when a friend shoots it: the lines of its
    // personality (the alternative ones while its personality is the
    // alternative one). The first call picks one line at random; the person
    // keeps saying that one. Without lines, an assertion and no line.
    bool HasFriendlyFireVoiceOver() const { return !FriendlyFireLines().empty(); }
    std::string GetFriendlyFireVoiceOver();
    // What the person says over a foe it killed.
    const std::vector<std::string>& GetDeathTauntVoiceOver() const { return m_deathTauntVoiceOver; }
    // Whether a list of voice lines holds any, and one of them at random
    // (an empty list asserts and gives no line).
    static bool HasVoiceOver(const std::vector<std::string>& lines) { return !lines.empty(); }
    static std::string PickRandomVoiceOver(const std::vector<std::string>& lines);

private:
    const std::vector<std::string>& FriendlyFireLines() const;

    float m_triggerRadius = 5.0f;
    Ogre::Vector3 m_triggerOffset = Ogre::Vector3::ZERO;
    bool m_talkDisabled = false;
    bool m_talksOnLandscape = false;
    int m_personality = 0;
    std::vector<MID> m_currentConversation;
    float m_voiceOverVolume = 0.5f;
    int m_voiceOverAltPersonality = 0;
    std::vector<std::string> m_friendlyFireVoiceOver;
    std::vector<std::string> m_friendlyFireVoiceOverAlt;
    int m_chosenFriendlyFireLine = -1;
    std::vector<std::string> m_deathTauntVoiceOver;
};
