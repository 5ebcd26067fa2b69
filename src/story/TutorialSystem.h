#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "story/HoloChallenge.h"

class ConversationTopic;
class Mobile;
class Ship;

// Tutorials, hints and holo-room challenges.
class TutorialSystem : public XML, public SavedSystem, public Singleton<TutorialSystem>
{
public:
    TutorialSystem();
    ~TutorialSystem() override;

    void Init();
    // Reads the holo challenges of a "tutorials" element (the other
    // teaching material comes with the lessons).
    void LoadXML(const XmlElement& element) override;
    void Tick(float dt);

    // What the tutorial remembers in the saved game. Only the once-per-game
    // pointers at newly gained ship components are kept so far; the lessons
    // add theirs.
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override;
    template <class Io>
    void Fields(Io& io);

    // Set by the ship slots bar once it has pointed out a newly gained EMP
    // or teleportation drive: each is pointed out once per game.
    bool m_bShowedEMPIndicator = false;
    bool m_bShowedTeleportationDriveIndicator = false;
    // Set by the player's promotion to his own ship: the flight instruction
    // is to be given.
    bool m_bQueueFlightInstruction = false;
    // Whether the tutorial takes care of a death (the holo room); the holo
    // room comes with the tutorials, so no death is taken care of yet.
    bool HandleDeath(Mobile* mobile) { return false; }

    // The tutorial step now running (0 while none runs).
    int GetStep() const { return m_step; }
    void SetStep(int step) { m_step = step; }
    // The flight instructor's ship; 0 while no flight instruction runs.
    MID GetInstructorShipMID() const { return m_instructorShipMID; }
    void SetInstructorShipMID(MID mid) { m_instructorShipMID = mid; }
    // A ship touched another object: during the ramming lesson (steps 48 to
    // 50) a hit of the instructor's ship by the watched object counts, at
    // most one per 3 s of game time.
    void OnInstructorShipHit(Mobile* ship, Mobile* other);
    int GetInstructorShipHits() const { return m_instructorShipHits; }
    // When the last hit counted; -1 never.
    float GetTimeLastTag() const { return m_timeLastInstructorShipHit; }
    // The person who gives the flight instruction (0 while none runs), and
    // the asteroid of its jump exercise (0 none).
    MID GetFlightInstructorMID() const { return m_flightInstructorMID; }
    void SetFlightInstructorMID(MID mid) { m_flightInstructorMID = mid; }
    MID GetTargetAsteroidMID() const { return m_targetAsteroidMID; }
    void SetTargetAsteroidMID(MID mid) { m_targetAsteroidMID = mid; }
    // The flight instruction ends unfinished: the instructor flies home.
    void AbandonFlightInstruction();

    // Scene triggers and scene switches. The tutorial's lessons, holo
    // challenges and teleporters are not built yet: these hooks change nothing.
    void WarnTutorialExit(Mobile* mobile) {}
    bool OnEnterTeleporter(const std::string& name, Mobile* mobile) { return false; }
    void OnHoloTargetDestroyed() {}
    void OnLeaveTutorialArea() {}
    void OnSceneActivated() {}
    void OnSceneDeactivated() {}

    // A loading hint that fits the player's person, with its key names
    // filled in; empty when none fits (no hints are read yet).
    void SubstituteControlNames(std::string& hint) const { hint.clear(); }
    // Whether the current step lets the back key close or switch a screen
    // (no step forbids it yet).
    bool AllowBackKey(int screenType) const { return true; }
    // The one-time hint on moving through menus with the D-pad (hints of the
    // lessons come with them).
    void ShowDPadNavHint() {}
    // Whether the current step lets the player use a ship component now (no
    // step forbids one yet).
    bool CanSelectShipComponent(int kind, const Ship* ship) const { return true; }
    // Whether the current step lets the player switch to that weapon slot
    // (no step forbids it yet).
    bool CanSelectWeaponSlot(int slot) const { return true; }
    // Whether the player stands in the holo room of a station (the holo
    // room comes with the tutorial).
    bool IsInHoloRoom() const { return false; }
    // The player hailed the start station at the end of the flight
    // instruction (the lessons come with the tutorial).
    void OnFlightInstructionFinished() {}
    // The holo-room challenge running (0 none).
    int GetActiveHoloChallenge() const { return m_activeHoloChallenge; }
    void SetActiveHoloChallenge(int type) { m_activeHoloChallenge = type; }
    // The challenge of a kind; null with an assertion when none was read.
    const HoloChallenge* GetHoloChallenge(int type) const;
    // Where the visit to the holo room stands, and since when (game time).
    int GetHoloStage() const { return m_holoStage; }
    float GetTimeHoloStageBegan() const { return m_timeHoloStageBegan; }
    // Moves the visit to a stage that begins now.
    void SetHoloStage(int stage);
    // Targets of the running challenge still to hit.
    int GetNumTargetsLeft() const { return m_numTargetsLeft; }
    void SetNumTargetsLeft(int count) { m_numTargetsLeft = count; }
    // What the current step waits for the player to do (a TutorialFunction;
    // 0 while nothing is asked). The steps come with the tutorial lessons,
    // which set it.
    int GetSolvedFunction() const { return m_solvedFunction; }
    void SetSolvedFunction(int function) { m_solvedFunction = function; }
    // Whether the current step waits for the player to solve it.
    bool IsStepWaitingForSolution() const { return m_solvedFunction != 0; }
    // A conversation's topic sets its step: what the player must do next,
    // for that conversation.
    void SetTutorialStep(const ConversationTopic& topic, int conversationId);
    // A step waits for the player; with grace also the second after the
    // last step was solved.
    bool IsTutorialStepActive(bool grace) const;
    // Whether a holo-room teleporter (1 to 4) is active.
    bool IsTeleporterActive() const { return m_activeTeleporter >= 1 && m_activeTeleporter <= 4; }
    // The combat tutorial ends (abandoned or completed). Its lessons come
    // with the tutorial; until then there is nothing to end.
    void OnCombatTutorialFinished(bool abandoned) {}
    // A holo challenge begins for the person: the challenge becomes the
    // active one (its run comes with the holo room).
    void BeginHoloChallenge(MID person, int type) { m_activeHoloChallenge = type; }

private:
    int m_step = 0;
    int m_solvedFunction = 0;
    int m_stepConversation = 0;
    float m_timeLastStepSolved = -1.0f;
    int m_activeTeleporter = 0;
    int m_activeHoloChallenge = 0;
    int m_holoStage = HoloStage_None;
    float m_timeHoloStageBegan = -1.0f;
    int m_numTargetsLeft = 0;
    std::vector<std::unique_ptr<HoloChallenge>> m_holoChallenges;
    MID m_instructorShipMID = 0;
    MID m_flightInstructorMID = 0;
    MID m_targetAsteroidMID = 0;
    int m_instructorShipHits = 0;
    float m_timeLastInstructorShipHit = -1.0f;

public:
    // Whether the flight instruction lets the ship jump to the target; the
    // instruction shows its own message when it does not. Every jump is
    // allowed until the instruction's steps ask for one target.
    bool CanJumpToTarget(const Mobile* target, const Mobile* ship) const { return true; }
    // Whether the flight instructor's lesson runs: the player then jumps
    // only when told. The lesson comes with the flight instruction; until
    // then none runs.
    bool IsFlightInstructionRunning() const { return false; }
};
