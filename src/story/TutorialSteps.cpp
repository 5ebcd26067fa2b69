// The steps a trainer's conversation sets: what a step prepares, how the
// game sees that the player did what it asks, and the end of a step.
#include <string>

#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "missions/MissionWorld.h"
#include "story/ConversationSystem.h"
#include "story/ConversationTopic.h"
#include "story/ConversationWorld.h"
#include "story/TutorialSystem.h"
#include "story/TutorialWorld.h"

namespace
{
// A step's solved time holds the conversation back this long.
constexpr float kStepGrace = 1.0f;
// Steering counts when it is past this part of the engine's thrust.
constexpr float kSteerFraction = 0.75f;
// Handed to MarkEquipmentSlots by the weapon and stim setups, and to AddStims as the place for the
// new stims.
constexpr int kInventorySlot = 13;

bool StepScreen(int screen)
{
    return TutorialSystem::IsScreenShown(screen);
}
}

// Text and control are chosen by the same flag, so a hint is never paired with the control of the
// other wording. A topic whose joystick text is empty falls back to hintText and hintControl even
// on a joystick, and so does a game that has no control scheme yet.
void TutorialSystem::SetTutorialStep(const ConversationTopic& topic, unsigned conversationId)
{
    const TutorialWorld* world = TutorialWorld::Get();
    const bool joystick =
        !topic.hintTextJoystick.empty() && world->HasControlScheme() && !world->ControlSchemeUsesMouse();
    SetTutorialStepDirect(topic.tutorialSetup, topic.tutorialSolved, joystick ? topic.hintTextJoystick : topic.hintText,
                          conversationId, joystick ? topic.hintControlJoystick : topic.hintControl);
}

// Stores the whole step before the setup runs, so the setup works with the new step in place. The
// solved function is only stored here; CheckTutorialStep tests it later.
void TutorialSystem::SetTutorialStepDirect(int setup, int solved, const std::string& hintText, unsigned conversationId,
                                           int hintControl)
{
    m_setupFunction = setup;
    m_solvedFunction = solved;
    // The value -1 means that no step was just solved. It cuts off the grace time of the step
    // before, which would otherwise run on into this one.
    m_timeTutorialStepSolved = -1.0f;
    m_cid = conversationId;
    m_hintText = hintText;
    m_hintControl = hintControl;
    RunSetupFunction(setup);
}

void TutorialSystem::RunSetupFunction(int function)
{
    // Relies on the order of the enum: values up to TutorialFunction_LastSetup prepare something,
    // later ones are conditions for IsStepSolved. A condition given as a setup is logged and
    // changes nothing in the world, but the step itself stays set.
    if (function > TutorialFunction_LastSetup)
    {
        GAME_ASSERT_FAIL();
        LogErr(std::string("TutorialSystem::RunSetupFunction: ") + TutorialFunctionName[function] + " prepares nothing",
               2);
        return;
    }
    TutorialWorld* world = TutorialWorld::Get();
    switch (function)
    {
    case TutorialFunction_EquipWeapon1:
    case TutorialFunction_EquipWeapon2:
    case TutorialFunction_EquipWeapon3:
        // The second argument is the weapon's number, so the three enum values must stay
        // consecutive: EquipWeapon3 lies 2 past EquipWeapon1 and gives 2 + 1 = 3.
        world->MarkEquipmentSlots(kInventorySlot, function - TutorialFunction_EquipWeapon1 + 1);
        break;
    case TutorialFunction_DestroyGun:
        world->MarkEquipmentSlots(2, 0);
        break;
    case TutorialFunction_AddStim:
        // With no person under control there is nobody to receive the stims, so none are added.
        if (MissionWorld::Get()->GetControlledPersonMID() == 0)
        {
            GAME_ASSERT_FAIL();
            break;
        }
        world->AddStims(kInventorySlot);
        break;
    case TutorialFunction_EquipStim:
        world->MarkEquipmentSlots(kInventorySlot, 5);
        // The highlight outlasts this call. IsStepSolved puts it out when it sees the stim
        // equipped.
        world->HighlightStimBelt(true);
        break;
    case TutorialFunction_TargetLockOnInstructor:
        // The id is copied as it stands. Without an instructor ship it is 0, the same value that
        // ClearTargetLock writes.
        m_targetLockMID = m_flightInstructorShipMID;
        break;
    case TutorialFunction_TargetLockOnAsteroid:
        // An asteroid that is already known is kept, so several steps in a row can work on the
        // same one. The lock is copied after the creation to pick up the id that the call leaves.
        if (m_targetAsteroidMID == 0)
            CreateTargetAsteroid();
        m_targetLockMID = m_targetAsteroidMID;
        break;
    case TutorialFunction_ClearTargetLock:
        m_targetLockMID = 0;
        break;
    case TutorialFunction_CreateTargetAsteroid:
        CreateTargetAsteroid();
        break;
    case TutorialFunction_ClearSelection:
        world->ClearSelectionTarget();
        break;
    default:
        break;
    }
}

// Judges the current condition on one StepView taken at the start. It is more than a query: the
// stim case puts out the belt highlight, and the asteroid cases forget the asteroid and the lock,
// so call it only when a true answer will be followed by the end of the step.
bool TutorialSystem::IsStepSolved()
{
    if (m_solvedFunction == TutorialFunction_None)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    TutorialWorld* world = TutorialWorld::Get();
    const TutorialWorld::StepView view = world->GetStepView();
    const bool person = view.hasPerson;
    const bool ship = view.hasShip;
    // The threshold scales with the thrust. At an intensity of 0.8 it is 0.75 * 0.8 = 0.6, so a
    // strafe fraction of -0.7 counts as left while -0.5 counts as neither side.
    const float steer = kSteerFraction * view.thrustIntensity;
    const MissionWorld* missions = MissionWorld::Get();
    switch (m_solvedFunction)
    {
    case TutorialFunction_ValidSelection:
        return view.selectionHasTarget;
    case TutorialFunction_AimOn:
        if (!world->HasControlScheme())
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        return view.aiming;
    case TutorialFunction_Shoot:
        return view.firePressed;
    case TutorialFunction_CentralMenuOpened:
        return StepScreen(UIScreen_CentralMenu);
    case TutorialFunction_EquipmentPanelOpened:
        return StepScreen(UIScreen_Equipment);
    case TutorialFunction_Weapon1Equipped:
    case TutorialFunction_Weapon2Equipped:
    case TutorialFunction_Weapon3Equipped:
        // The filled slots are indexed from 1: Weapon2Equipped lies 1 past Weapon1Equipped and
        // reads entry 2. The enum values must stay consecutive here and in the switch cases below.
        return person && view.gunSlotFilled[m_solvedFunction - TutorialFunction_Weapon1Equipped + 1];
    case TutorialFunction_StimEquipped:
        if (!person || !view.stimEquipped)
            return false;
        world->HighlightStimBelt(false);
        return true;
    case TutorialFunction_EquipmentPanelClosed:
        return !StepScreen(UIScreen_Equipment);
    case TutorialFunction_SwitchToWeapon1:
    case TutorialFunction_SwitchToWeapon2:
    case TutorialFunction_SwitchToWeapon3:
        return person && view.equippedGunSlot == m_solvedFunction - TutorialFunction_SwitchToWeapon1 + 1;
    case TutorialFunction_StimUsed:
        return person && view.healthEffect;
    case TutorialFunction_Reloading:
        return person && view.reloading;
    case TutorialFunction_ApproachForConversation:
        return StepScreen(UIScreen_Usage) || StepScreen(UIScreen_Communicate);
    case TutorialFunction_BeginConversation:
        return StepScreen(UIScreen_Communicate);
    case TutorialFunction_MissionAcquired:
        return person && view.missions > 0;
    case TutorialFunction_MissionPanelOpened:
        return StepScreen(UIScreen_Mission);
    case TutorialFunction_MissionPanelClosed:
        return !StepScreen(UIScreen_Mission);
    case TutorialFunction_MissionSolved:
        return person && view.solvedCombatTraining;
    case TutorialFunction_MissionRewardClaimed:
        return person && view.missions == 0;
    case TutorialFunction_CommunicatePanelClosed:
        return !StepScreen(UIScreen_Communicate);
    case TutorialFunction_Running:
        return person && view.runActions == 1;
    case TutorialFunction_StrafeLeft:
        return ship && view.strafeFraction < -steer;
    case TutorialFunction_StrafeRight:
        return ship && view.strafeFraction > steer;
    case TutorialFunction_RollClockwise:
        return ship && view.rollFraction < -steer;
    case TutorialFunction_RollCounterClockwise:
        return ship && view.rollFraction > steer;
    case TutorialFunction_FullEngineSpeed:
        return ship && view.speedFraction > 0.9f;
    case TutorialFunction_ZeroEngineSpeed:
        return ship && view.speedFraction < 0.1f;
    case TutorialFunction_HalfEngineSpeed:
        // Both bounds are needed, since the player can reach half speed from above or below: 0.46
        // passes, 0.56 does not.
        return ship && view.speedFraction > 0.45f && view.speedFraction < 0.55f;
    case TutorialFunction_TurnLeft:
        return ship && view.headingFraction > steer;
    case TutorialFunction_TurnRight:
        return ship && view.headingFraction < -steer;
    case TutorialFunction_TurnUp:
        return ship && view.pitchFraction > steer;
    case TutorialFunction_TurnDown:
        return ship && view.pitchFraction < -steer;
    case TutorialFunction_FlightInstructorTag1:
    case TutorialFunction_FlightInstructorTag2:
    case TutorialFunction_FlightInstructorTag3:
        // At least, not exactly, so a count that has run ahead still solves the step. With 2 tags
        // the first and second conditions hold and the third does not.
        return m_numFlightInstructorTag >= m_solvedFunction - TutorialFunction_FlightInstructorTag1 + 1;
    case TutorialFunction_FireBeam:
        return ship && view.beamFiring;
    case TutorialFunction_ThrustersEngaged:
        return ship && view.thrustersEngaged;
    case TutorialFunction_ShipPanelOpened:
        return StepScreen(UIScreen_Ship);
    case TutorialFunction_ScannerPanelOpened:
        return StepScreen(UIScreen_Scanner);
    case TutorialFunction_AsteroidScanned:
        // The test against 0 keeps a missing asteroid from matching a selection that is 0 as well.
        // The jump case below needs it for the same reason.
        return StepScreen(UIScreen_Scanner) && m_targetAsteroidMID != 0 && view.scannerSelected == m_targetAsteroidMID;
    case TutorialFunction_AsteroidJumpEngaged:
        return ship && view.jumpEngaged && m_targetAsteroidMID != 0 && view.jumpTarget == m_targetAsteroidMID;
    case TutorialFunction_JumpFinished:
        // This also holds when no jump was ever begun, so a script must place it after a step that
        // waits for the jump to engage.
        return ship && !view.jumpEngaged && !view.jumpPending;
    case TutorialFunction_UseShieldGen:
        return ship && view.shieldGenActive;
    case TutorialFunction_AsteroidDestroyed:
    case TutorialFunction_AsteroidDestroyedByMissile:
        // Solved once the asteroid is no longer in the current scene, and at once if none is
        // known. Both ids are then cleared, so that no lock points at a lost object and the next
        // TargetLockOnAsteroid makes a new asteroid.
        if (m_targetAsteroidMID != 0 && missions->IsInCurrentScene(m_targetAsteroidMID))
            return false;
        m_targetAsteroidMID = 0;
        m_targetLockMID = 0;
        return true;
    case TutorialFunction_GalaxyViewOpened:
        return StepScreen(UIScreen_GalaxyView);
    case TutorialFunction_GalaxyViewClosed:
        return !StepScreen(UIScreen_GalaxyView);
    case TutorialFunction_StationSelected:
        return StepScreen(UIScreen_Scanner) && view.scannerSelectedIsStation;
    case TutorialFunction_StationJumpEngaged:
        return ship && view.jumpEngaged && view.jumpTargetIsStation;
    case TutorialFunction_StationHailed:
        // Ends with the flight instruction, when the player hails the station.
        return false;
    default:
        // A step that cannot be seen done (a setup, a destroyed gun, docking)
        // is a fault of the script: it never ends by itself.
        GAME_ASSERT_FAIL();
        return false;
    }
}

void TutorialSystem::FinishTutorialStep()
{
    // The conversation must be told first, because ClearTutorialStep wipes the solved function and
    // the conversation id passed here. A step set from within this call would be wiped as well.
    ConversationSystem::Get()->OnTutorialStepSolved(ConversationWorld::Get()->GetWatchedMID(), m_solvedFunction,
                                                    static_cast<int>(m_cid));
    m_timeTutorialStepSolved = GameNow();
    ClearTutorialStep();
}

// Leaves the hint text and the solved time alone. FinishTutorialStep has just written that time,
// and the grace in IsTutorialStepActive depends on it; Reset clears both itself.
void TutorialSystem::ClearTutorialStep()
{
    m_setupFunction = TutorialFunction_None;
    m_solvedFunction = TutorialFunction_None;
    m_hintControl = 0;
    m_cid = 0;
}

void TutorialSystem::CheckTutorialStep()
{
    if (IsStepWaitingForSolution() && IsStepSolved())
        FinishTutorialStep();
}

// With grace, a step solved at 100.0 still counts as active until just before 101.0. Without it,
// only a pending condition counts, so a step that has a setup but no condition is not active.
bool TutorialSystem::IsTutorialStepActive(bool withGrace) const
{
    if (m_solvedFunction != TutorialFunction_None)
        return true;
    return withGrace && m_timeTutorialStepSolved >= 0.0f && GameNow() < m_timeTutorialStepSolved + kStepGrace;
}
