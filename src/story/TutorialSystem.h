#pragma once
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "story/FadeScreenInfo.h"
#include "story/HelpTopic.h"
#include "story/HoloChallenge.h"
#include "story/TutorialFunction.h"

class ConversationTopic;
class Mobile;

// Teaches the player: the loading screen's hints and the help topics, the
// steps a trainer's conversation sets, the holo room's challenges, the flight
// instruction and the hints that come once when a situation first arises.
class TutorialSystem : public XML, public SavedSystem, public Singleton<TutorialSystem>
{
public:
    TutorialSystem();
    ~TutorialSystem() override;

    // Reads tutorial.xml in four passes: the challenges, the loading hints,
    // the help topics and the tips.
    void Init();
    void LoadHoloChallenges(const XmlElement& root);
    void LoadFadeScreenInfos(const XmlElement& root);
    void LoadHelpTopics(const XmlElement& root);
    void LoadTips(const XmlElement& root);
    // Once a frame, also while the game is paused (then only the galaxy map's
    // hints).
    void Tick(float dt);

    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override { Reset(); }
    void Reset();

    // --- Loading hints, help topics, tips -------------------------------------
    // The hint of the next loading screen for the player, with his keys
    // filled in; every fitting hint shows once before any shows again.
    void SubstituteControlNames(std::string& hint);
    std::vector<int> CollectEligibleFadeScreenInfos(MID person) const;
    bool IsFadeScreenInfoEligible(const FadeScreenInfo& info, MID person) const;
    const std::vector<FadeScreenInfo>& GetFadeScreenInfos() const { return m_fadeScreenInfos; }
    const std::set<int>& GetDisplayedFadeScreenInfo() const { return m_displayedFadeScreenInfo; }
    const HelpTopic* GetHelpTopic(int index) const;
    int GetNumHelpTopics() const { return static_cast<int>(m_helpTopics.size()); }
    std::string GetSpaceCombatTip();
    std::string GetWormholeTip();
    std::string GetPlanetCombatTip();
    // The text with the key of the control in place of "$CONTROL$" ("UNMAPPED_KEY" when none is bound).
    static std::string InsertControlKey(const std::string& text, int control);
    // Whether the UI shows the screen of that type (false before it has screens).
    static bool IsScreenShown(int screen);
    // The story flag of that name on the person, and adding it.
    static bool HasStoryFlag(MID person, const char* flag);
    static void AddStoryFlag(MID person, const char* flag);
    // UI sound 13: what the player tried is refused.
    static void PlayRefusalSound();

    // --- Tutorial steps -----------------------------------------------------------
    // A conversation's topic sets its step: what the player must do next, for
    // that conversation.
    void SetTutorialStep(const ConversationTopic& topic, unsigned conversationId);
    void SetTutorialStepDirect(int setup, int solved, const std::string& hintText, unsigned conversationId,
                               int hintControl);
    void RunSetupFunction(int function);
    bool IsStepSolved();
    void FinishTutorialStep();
    void ClearTutorialStep();
    void CheckTutorialStep();
    // A step waits for the player; with grace also the second after the last
    // step was solved.
    bool IsTutorialStepActive(bool withGrace) const;
    int GetSetupFunction() const { return m_setupFunction; }
    int GetSolvedFunction() const { return m_solvedFunction; }
    void SetSolvedFunction(int function) { m_solvedFunction = function; }
    bool IsStepWaitingForSolution() const { return m_solvedFunction != TutorialFunction_None; }
    const std::string& GetHintText() const { return m_hintText; }
    int GetHintControl() const { return m_hintControl; }
    unsigned GetStepConversationId() const { return m_cid; }
    float GetTimeTutorialStepSolved() const { return m_timeTutorialStepSolved; }

    // --- Gates other systems ask ------------------------------------------------------
    bool AllowBackKey(int screen, bool complain);
    bool CanSelectWeaponSlot(int slot) const;
    bool CanJumpToTarget(const Mobile* target, const Mobile* ship);
    bool CanSelectShipComponent(int kind, const Mobile* ship);

    // --- The combat tutorial ----------------------------------------------------------
    void OnCombatTutorialFinished(bool abandoned);
    void TransferAbandonedTutorialCredits();
    void WarnTutorialExit(Mobile* mobile);
    void OnLeaveTutorialArea(Mobile* mobile);
    void OnSceneActivated();
    void OnSceneDeactivated();

    // --- The holo room ------------------------------------------------------------------
    void BeginHoloChallenge(MID person, int type);
    void SetHoloStage(int stage);
    void UpdateHoloRoom(float dt);
    void PerformQueuedTeleportation();
    // A trigger of the station named the teleporter the mobile walked into; true when it took him.
    bool OnEnterTeleporter(const std::string& name, Mobile* mobile);
    void OnHoloTargetDestroyed();
    // The player died in a challenge: the tutorial keeps him alive (true).
    bool HandleDeath(Mobile* mobile);
    void AbandonHoloRoom();
    void ExitHoloRoom();
    HoloChallenge* GetHoloChallenge(int type) const;
    HoloChallenge* GetCurrentHoloChallenge() const;
    bool IsInHoloRoom() const;
    // When the player last came into the holo room (game time; -1 before).
    float GetTimeEnterHoloRoom() const { return m_timeEnterHoloRoom; }
    bool IsTeleporterActive() const { return m_activeTeleporter >= 1 && m_activeTeleporter <= 4; }
    int GetActiveTeleporter() const { return m_activeTeleporter; }
    int GetActiveHoloChallenge() const { return m_activeHoloChallenge; }
    void SetActiveHoloChallenge(int type) { m_activeHoloChallenge = type; }
    MID GetChallengerMID() const { return m_challengerMID; }
    int GetHoloStage() const { return m_holoStage; }
    float GetTimeHoloStageBegan() const { return m_timeHoloStageBegan; }
    int GetNumTargetsLeft() const { return m_numTargetsLeft; }
    void SetNumTargetsLeft(int count) { m_numTargetsLeft = count; }
    MID GetQueuedTeleportationMID() const { return m_queuedTeleportationMID; }

    // --- Flight instruction ---------------------------------------------------------------
    void QueueFlightInstruction() { m_queueFlightInstruction = true; }
    bool IsFlightInstructionQueued() const { return m_queueFlightInstruction; }
    void StartQueuedFlightInstruction();
    void BeginFlightInstruction();
    void SetFlightInstructor(MID instructor, MID ship);
    // A ship touched another object: while a tagging step is pending, the
    // watched ship touching the instructor's counts, at most once per 3 s.
    void OnInstructorShipHit(Mobile* other, Mobile* ship);
    void CreateTargetAsteroid();
    Ogre::Vector3 FindTargetAsteroidPosition() const;
    void LimitTargetAsteroidSpeed();
    void UpdateFlightInstructorReminder();
    void AbandonFlightInstruction();
    void OnFlightInstructionFinished(bool abandoned);
    bool IsFlightInstructionRunning() const { return m_flightInstructorMID != 0; }
    MID GetFlightInstructorMID() const { return m_flightInstructorMID; }
    void SetFlightInstructorMID(MID mid) { m_flightInstructorMID = mid; }
    MID GetInstructorShipMID() const { return m_flightInstructorShipMID; }
    void SetInstructorShipMID(MID mid) { m_flightInstructorShipMID = mid; }
    int GetNumFlightInstructorTag() const { return m_numFlightInstructorTag; }
    float GetTimeLastTag() const { return m_timeLastTag; }
    MID GetTargetAsteroidMID() const { return m_targetAsteroidMID; }
    void SetTargetAsteroidMID(MID mid) { m_targetAsteroidMID = mid; }
    MID GetTargetLockMID() const { return m_targetLockMID; }
    void SetTargetLockMID(MID mid) { m_targetLockMID = mid; }

    // --- Hints and reminders ----------------------------------------------------------------
    void UpdateTrainerHints();
    void UpdateDropShipHint();
    void UpdateFreeNationsMeleeHint();
    void UpdateMissionOfficerHailHint();
    void UpdateReturnToShipHint();
    void UpdateLandOnPlanetHint();
    void UpdateFactionCommandReminder();
    void UpdatePlayerDeadHint();
    void UpdateGalaxyMapHints();
    void ShowEngageJumpHint();
    void ShowDockHint();
    void ShowRepairShipHint();
    void ShowDPadNavHint();
    void ShowFactionCommandReminder();
    bool HasShownEMPIndicator() const { return m_showedEMPIndicator; }
    void SetShownEMPIndicator() { m_showedEMPIndicator = true; }
    bool HasShownTeleportationDriveIndicator() const { return m_showedTeleportationDriveIndicator; }
    void SetShownTeleportationDriveIndicator() { m_showedTeleportationDriveIndicator = true; }
    bool HasShownLandOnPlanetHint() const { return m_showedLandOnPlanetHint; }
    bool HasShownEngageJumpHint() const { return m_showedEngageJumpHint; }
    bool HasShownDockHint() const { return m_showedDockHint; }
    bool HasShownDropShipHint() const { return m_showedDropShipHint; }
    bool HasShownFreeNationsMeleeHint() const { return m_showedFreeNationsMeleeHint; }
    bool HasShownMissionOfficerHailHint() const { return m_showedMissionOfficerHailHint; }
    bool HasShownReturnToShipHint() const { return m_showedReturnToShipHint; }
    bool HasShownGalaxyViewNavHint() const { return m_showedGalaxyViewNavHint; }
    bool HasShownGalaxyViewButtonsHint() const { return m_showedGalaxyViewButtonsHint; }
    bool HasShownRepairShipHint() const { return m_showedRepairShipHint; }
    bool HasShownDPadNavigationHint() const { return m_showedDPadNavigationHint; }
    bool HasDisplayedTutorialExitWarning() const { return m_displayedTutorialExitWarning; }
    bool HasShownPlayerDeadMessage() const { return m_showedPlayerDeadMessage; }
    bool HasShownApproachTrainerHint() const { return m_showedApproachTrainerHint; }
    bool HasShownTalkToTrainerHint() const { return m_showedTalkToTrainerHint; }
    bool IsFactionCommandExecuted() const { return m_factionCommandExecuted; }
    float GetTimeNextFactionCommandReminder() const { return m_timeNextFactionCommandReminder; }

    template <class Io>
    void Fields(Io& io);

private:
    void ClearActiveHoloChallenge();
    // The holo room's look comes and goes with the challenge; the teleport
    // shimmer and sound at a mobile.
    void ApplyHoloRoomLook(const HoloChallenge& challenge);
    void RestoreSceneLook(const HoloChallenge* challenge);
    void PlayTeleportEffect(MID mid);
    void ShowTeleporterEffects();
    void RemoveTeleporterEffects();
    void TalkToHoloSimulator(const std::string& script);
    void StartPersonCamIntro();
    void RefuseWithHint();
    void RunHintChecks();
    // The player's person, when it exists.
    MID PlayerPerson() const;

    // Tutorial step.
    int m_setupFunction = TutorialFunction_None;
    int m_solvedFunction = TutorialFunction_None;
    std::string m_hintText;
    int m_hintControl = 0;
    unsigned m_cid = 0;
    float m_timeTutorialStepSolved = -1.0f;
    // Holo room.
    int m_activeTeleporter = -1;
    bool m_teleporterEffectsShown = false;
    MID m_queuedTeleportationMID = 0;
    float m_timeEnterHoloRoom = -1.0f;
    std::vector<std::unique_ptr<HoloChallenge>> m_holoChallenges;
    int m_activeHoloChallenge = HoloChallenge_None;
    float m_timeHoloChallengeActivated = -1.0f;
    MID m_challengerMID = 0;
    int m_numTargetsLeft = -1;
    int m_holoStage = HoloStage_None;
    float m_timeHoloStageBegan = -1.0f;
    // Combat tutorial.
    bool m_displayedTutorialExitWarning = false;
    // Flight instruction.
    bool m_queueFlightInstruction = false;
    MID m_flightInstructorMID = 0;
    MID m_flightInstructorShipMID = 0;
    int m_numFlightInstructorTag = 0;
    float m_timeLastTag = -1.0f;
    MID m_targetAsteroidMID = 0;
    MID m_targetLockMID = 0;
    float m_timeLastFlightInstructorReminder = -1.0f;
    float m_timeLastInstructorReminderCheck = -1.0f;
    // Hints and reminders.
    float m_timeLastHintCheck = -1.0f;
    bool m_showedApproachTrainerHint = false;
    bool m_showedTalkToTrainerHint = false;
    float m_timeNextFactionCommandReminder = -1.0f;
    bool m_factionCommandExecuted = false;
    bool m_showedDropShipHint = false;
    bool m_showedFreeNationsMeleeHint = false;
    bool m_showedMissionOfficerHailHint = false;
    // The hint of the mission officer's call is up while his call is.
    bool m_missionOfficerHailHintUp = false;
    bool m_showedLandOnPlanetHint = false;
    bool m_showedReturnToShipHint = false;
    bool m_showedGalaxyViewNavHint = false;
    bool m_showedGalaxyViewButtonsHint = false;
    bool m_showedPlayerDeadMessage = false;
    bool m_showedEngageJumpHint = false;
    bool m_showedDockHint = false;
    bool m_showedRepairShipHint = false;
    bool m_showedDPadNavigationHint = false;
    bool m_showedEMPIndicator = false;
    bool m_showedTeleportationDriveIndicator = false;
    // Tutorial data, for the whole run.
    std::vector<FadeScreenInfo> m_fadeScreenInfos;
    std::set<int> m_displayedFadeScreenInfo;
    std::vector<HelpTopic> m_helpTopics;
    std::vector<std::string> m_spaceCombatTips;
    std::vector<std::string> m_wormholeTips;
    std::vector<std::pair<int, std::string>> m_planetCombatTips;
    int m_spaceCombatTipCursor = -1;
    int m_wormholeTipCursor = -1;
    int m_planetCombatTipCursor = -1;
};
