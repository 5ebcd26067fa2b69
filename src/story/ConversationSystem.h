#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "story/Conversation.h"

class ConversationCondition;
class ConversationData;
class ConversationTopic;
class Mission;
class Mobile;

// Runs every conversation of the game. A conversation joins two speaking
// persons who take turns: one second after the last line the non-player
// side says the first topic of its script whose conditions hold, and the
// player answers on the Communicate screens. Some lines act when said
// (missions, docking, shops, peace, bribes); the texts shown have their
// tokens filled in. The save holds only the id counter: conversations are
// not saved.
class ConversationSystem : public XML, public SavedSystem, public Singleton<ConversationSystem>
{
public:
    // How long after the last line the non-player side speaks.
    static constexpr float kTurnDelay = 1.0f;
    // How near a partner must be to be faced.
    static constexpr float kFaceDistance = 22.0f;
    // A remote hail reaches this far beyond the addressed one's radius.
    static constexpr float kRemoteHailMargin = 10.0f;
    // What the common-enemy bribe costs the player's faction.
    static constexpr int kCommonEnemyBribe = 100;

    ConversationSystem();
    ~ConversationSystem() override;

    void Init();
    // The non-player turns, conversation by conversation in id order.
    void Tick();

    // --- Beginning, lines, ending ------------------------------------------------
    // A conversation of the first object (who begins) with the second (who
    // is addressed and speaks first); its id, 0 when refused.
    int BeginConversation(MID first, MID second);
    // The speaker says the lines (each may act, see DoDialogAction); without
    // the end flag they are recorded, the responses become the offered ones
    // and the player's turn is presented; with it the conversation ends.
    // False when the speaker may not speak.
    bool ApplyResponse(Conversation* conversation, MID speaker, const std::vector<int>& dialogs,
                       const std::vector<ConversationResponse>& responses, bool end);
    bool EndConversation(Conversation* conversation, MID person);
    // The player did what the topic's tutorial step asked.
    void OnTutorialStepSolved(MID person, int tutorialFunction, int conversationId);
    void PresentPlayerTurn(Conversation* conversation, MID speaker, const std::vector<int>& dialogs);
    void ChangePlayerStoryFlag(int add, int remove);
    void ChangePlayerStoryFlags(int add, const std::vector<int>& remove);
    // Turns the person toward its partner over the frame; false when it has
    // none near.
    bool FaceConversationPartner(MID person, float dt);

    // --- The records -------------------------------------------------------------
    Conversation* GetConversation(int id) const;
    // The first conversation, in id order, the object takes part in.
    Conversation* FindConversation(MID mid) const;
    bool AddConversation(std::unique_ptr<Conversation> conversation);
    void RemoveConversation(int id);
    const std::map<int, std::unique_ptr<Conversation>>& GetConversations() const { return m_conversations; }
    unsigned GetIdAllocator() const { return m_conversationIdAllocator; }

    // --- Scripts -------------------------------------------------------------------
    bool IsConditionListMet(const std::vector<ConversationCondition>& conditions,
                            const Conversation* conversation) const;
    bool IsConditionMet(const Conversation* conversation, const ConversationCondition& condition) const;
    const ConversationTopic* SelectTopic(MID npc, const Conversation* conversation) const;
    std::vector<ConversationResponse> GetAvailableResponses(MID npc, const Conversation* conversation,
                                                            const ConversationTopic* topic) const;

    // --- Lines that act ----------------------------------------------------------
    // Carries out what the line does; true when the line was taken over
    // (neither recorded nor presented).
    bool DoDialogAction(MID speaker, Conversation* conversation, int dialog);
    // The player's faction pays the NPC's faction to turn on the target
    // faction; false (reported) when the NPC is no person or either faction
    // keeps no resources.
    bool PayCommonEnemyBribe(MID npc, int targetFaction);

    // --- Texts and names -----------------------------------------------------------
    // Fills the tokens of a line said by the speaker, each token's first
    // occurrence, in order, stopping at the first that cannot be filled.
    void SubstituteText(std::string& text, MID speaker, const Conversation* conversation) const;
    Mission* GetSolvedMission(const Conversation* conversation) const;
    Mission* GetUnsolvedMission(const Conversation* conversation) const;
    std::string GetConversationName(const Mobile* mobile) const;
    std::string GetConversationTitle(const Mobile* mobile) const;
    std::string GetConversationName(MID mid) const;
    std::string GetConversationTitle(MID mid) const;

    // --- Queries -----------------------------------------------------------------------
    // The person who speaks for an object (itself, a ship's pilot, a
    // station's communications officer); 0 for none.
    MID GetSpeakingPerson(MID mid) const;
    bool IsPlayerInConversation(const Conversation* conversation) const;
    bool IsCommunicatingWith(MID mid) const;
    bool IsTalkingToHoloSimulator() const;
    bool IsTalkingToCombatTrainer() const;
    bool IsTalkingToFlightInstructor() const;
    bool IsPlayerIdleInSpace() const;

    XmlElement SaveState() override;
    // Reads the id counter; no conversation runs after a load, so every
    // person's current conversation is forgotten.
    void LoadState(const XmlElement& element) override;
    void ResetState() override;

private:
    // The turn of the conversation's non-player side; false when the tick
    // must stop for this frame.
    bool TakeNpcTurn(int id);
    void ApplyTopicEffects(MID npc, Conversation* conversation, const ConversationTopic& topic);
    // Ends the conversation as the person's side.
    void EndFor(int id, MID person);
    bool AssignFirstMission(MID speaker, MID other, int type, bool reportFirst);
    bool AssignBestMission(MID speaker, MID other, int type);
    bool DeclineMission(MID other, int type);
    bool ReportMission(MID partner, int type);
    bool CreateSurveyMission(MID speaker);
    bool GiveSurveyBeacons(MID partner);
    bool SetHoloStageFor(const std::vector<int>& allowed, int stage);

    unsigned m_conversationIdAllocator = 1;
    std::map<int, std::unique_ptr<Conversation>> m_conversations;
};
