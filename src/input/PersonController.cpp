/*
 * Turns the player's keys, mouse and joystick into action requests for the controlled person.
 * Update polls held controls each frame for attacks, crosshairs, zoom, turning and walking, while
 * the event handlers look up one control in the active scheme and pass it to DoControl for single
 * presses. The two paths share m_runLock and m_aimToggled, which DoControl flips and the polling
 * code reads; the polling code also calls DoControl to reload or change weapons. Both give up when
 * input is held back or the controlled person can't act in the current scene.
 */
#include "input/PersonController.h"

#include <algorithm>
#include <cmath>

#include <OgreAnimationState.h>

#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "input/PanelControls.h"
#include "items/Effect.h"
#include "items/EffectData.h"
#include "items/EffectSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Gun.h"
#include "items/Item.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionSystem.h"
#include "objects/AnimationData.h"
#include "objects/AnimationSystem.h"
#include "objects/Person.h"
#include "objects/UsageSystem.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "render/PersonCam.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "story/StoryCamSystem.h"
#include "story/TutorialSystem.h"
#include "story/StorySystem.h"
#include "strategy/FactionSystem.h"
#include "core/UIScreenType.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// Mouse look: turn amount per scaled mouse unit, camera degrees per unit.
// The kit the Construct control builds with.
const char* const kTurretKit = "Turret Kit";
constexpr float kMouseTurn = 0.0003f;
constexpr float kMouseCameraTurn = -0.045f;
// Stick look: camera degrees a second at full deflection.
constexpr float kStickHeadingRate = -120.0f;
constexpr float kStickPitchRate = -60.0f;
// The camera swings back behind the person at this rate.
constexpr float kRecentreRate = 90.0f;
// The longest smoothing window, in frames.
constexpr int kMaxSmoothingWindow = 1000;
// At most this many old samples leave a queue in one frame.
constexpr int kMaxDropsPerFrame = 3;

ActionData& Actions(Person* person)
{
    return *person->GetActionData();
}

void Request(Person* person, int type)
{
    Actions(person).RequestAction(type);
}

void Cancel(Person* person, int type)
{
    Actions(person).CancelRequest(type);
}

void RequestIf(Person* person, int type, bool request)
{
    // The else branch matters: polled controls have no release event here, so a request ends
    // because a later frame cancels it.
    if (request)
        Request(person, type);
    else
        Cancel(person, type);
}

bool HasAction(const Person* person, int type)
{
    return ActionDirectory::Get()->HasAction(person, type);
}

bool Pressed(int control)
{
    return InputSystem::Get()->IsControlPressed(control);
}

bool CrosshairsShown()
{
    return UISystem::Get()->IsScreenActive(UIScreen_Crosshairs);
}

PersonCam* CurrentPersonCam()
{
    CameraOperator* op = CameraSystem::Get()->GetCurrentOperator();
    return op && op->GetType() == CameraOperator_Person ? static_cast<PersonCam*>(op) : nullptr;
}

using controls::PlayErrorSound;
using controls::ShowTextById;

// Story sequences, intro moves and a paused clock take the input away.
bool InputHeldBack()
{
    // Update and CanHandleEvents both ask this, so held controls and single presses stop together.
    return TimeSystem::Get()->IsPaused() || StoryCamSystem::Get()->GetCurrentSequence() != 0 ||
           CameraSystem::Get()->IsPersonCamIntroPlaying();
}

// The second attack of the person's selected gun (None without one).
int SelectedAltAttack(const Person* person)
{
    const Gun* gun = CombatSystem::Get()->GetSelectedGunItem(person);
    return gun ? CombatSystem::GetShotStats(*gun).m_altAttackAction : ActionType_None;
}

// Whether a Berserk effect has driven the person on for long enough that it
// runs by itself.
bool BerserkRuns(const Person* person)
{
    if (!EffectSystem::Get()->HasEffect(person, EffectType_Berserk) || !person->GetEffectData())
        return false;
    const Effect* berserk = person->GetEffectData()->FindEffect(EffectType_Berserk);
    // Having the effect isn't enough: the forced run starts only once more than kBerserkRunAfter
    // of game time has passed since it was applied.
    return berserk && TimeSystem::Get()->GetGameTime() - berserk->m_timeApplied > PersonController::kBerserkRunAfter;
}

// Drops the oldest samples while the queue is longer than the window, at
// most a few each frame, so that a shrinking window costs little per frame.
template <class Queue, class Sum>
void Trim(Queue& values, Sum& sum, size_t window)
{
    // With 10 samples and a window of 5, this call drops 3 and leaves 7; after the next push it
    // drops 3 of 8 and the window is reached. The sum must lose each sample before it is popped,
    // or the averages taken from it go wrong.
    for (int dropped = 0; values.size() > window && dropped < kMaxDropsPerFrame; ++dropped)
    {
        sum -= values.front();
        values.pop_front();
    }
}
}

// --- Readiness -----------------------------------------------------------------------

bool PersonController::CanAct(const Person* person)
{
    // The null test comes first because the rest dereferences the person. Having a parent object
    // rules a person out just as dying or being destroyed does.
    return person && !person->GetActionData()->IsActionCurrent(ActionType_Die) && !person->IsDestroyed() &&
           !person->IsDeleteQueued() && !person->GetParent();
}

bool PersonController::CanHandleEvents()
{
    if (InputHeldBack() || !SceneSystem::Get()->GetCurrentScene())
        return false;
    // The event handlers use the active scheme without a null test of their own, so they depend on
    // this check.
    if (!InputSystem::Get()->GetActiveControlScheme())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return true;
}

// The controlled person when it may act in the current scene.
Person* PersonController::ActingPerson() const
{
    Person* person = InputSystem::Get()->GetControlledPerson(false);
    // CanAct rejects null before GetScene is called. The scene test leaves out a controlled person
    // who is in a scene other than the current one.
    if (!CanAct(person) || person->GetScene() != SceneSystem::Get()->GetCurrentScene())
        return nullptr;
    return person;
}

// --- Values --------------------------------------------------------------------------

float PersonController::GetControlValue(const Mobile* mobile, int control) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    // The stored values describe the player's own stick, so another mobile gets 1, the value
    // MoveWithJoyStick also resets them to.
    if (!InputSystem::Get()->IsControlled(mobile))
        return 1.0f;
    switch (control)
    {
    case Control_StrafeLeft:
        return m_strafeLeftValue;
    case Control_StrafeRight:
        return m_strafeRightValue;
    case Control_Fast:
        return m_forwardValue;
    case Control_RunLock:
        return m_backwardValue;
    default:
        return 1.0f;
    }
}

bool PersonController::IsAiming(const ControlScheme* scheme) const
{
    if (!scheme)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // In toggle mode DoControl flips m_aimToggled on an Aim press; otherwise the control's present
    // state decides and the toggle is ignored.
    return scheme->IsAimToggle() ? m_aimToggled : Pressed(Control_Aim);
}

// --- Attacks -------------------------------------------------------------------------

void PersonController::StartAttack(int actionType)
{
    // Fire can call this on each frame the control is held. Returning on the same attack keeps
    // m_attackStartTime at the moment it began and avoids asking again.
    if (actionType == m_heldAttack)
        return;
    Person* person = InputSystem::Get()->GetControlledPerson(false);
    if (!person)
        return;
    m_heldAttack = actionType;
    m_attackStartTime = TimeSystem::Get()->GetGameTime();
    Request(person, actionType);
}

void PersonController::StopAttack()
{
    Person* person = InputSystem::Get()->GetControlledPerson(false);
    if (!person)
        return;
    // Only the recorded attack is cancelled. With none held the call just resets the clock to -1,
    // so it can be repeated every frame.
    if (m_heldAttack != 0)
        Cancel(person, m_heldAttack);
    m_heldAttack = 0;
    m_attackStartTime = -1.0f;
}

// Says whether the attack being left, passed as other, has ended far enough for a new one to
// start. It can also act: an attack still current is stopped and false returned, so a caller that
// polls each frame gets its yes on a later one, when the animation has faded to kSwitchMaxWeight
// or less.
bool PersonController::CanSwitchAttack(Person* person, int other)
{
    // The other attack is still held, so its trigger must be let go first.
    if (other == m_heldAttack)
        return false;
    const Action* action = ActionDirectory::Get()->GetAction(person, other);
    if (!action)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const std::string animation = action->GetAnimationName(false, true);
    Ogre::AnimationState* state =
        animation.empty() ? nullptr : person->GetAnimationData()->GetAnimationState(animation);
    const bool playing = state && state->getEnabled();
    // An animation that has only just begun is left to reach kSwitchMinTime, so a quick change of
    // trigger doesn't cut it off at the start.
    if (playing && state->getTimePosition() < kSwitchMinTime)
        return false;
    if (Actions(person).IsActionCurrent(other))
    {
        ActionSystem::Get()->StopAction(person, other);
        return false;
    }
    return !(playing && state->getWeight() > kSwitchMaxWeight);
}

void PersonController::Fire(Person* person)
{
    // Berserk takes the trigger over: while the effect lasts, this method doesn't read the Fire
    // control at all.
    if (EffectSystem::Get()->HasEffect(person, EffectType_Berserk))
    {
        FireBerserk(person);
        return;
    }
    const bool reloading = ActionSystem::Get()->IsReloading(person, true);
    if (!Pressed(Control_Fire) || reloading)
    {
        // The second attack is Aim's to end: releasing Fire would restart
        // its clock (and its recoil) every frame.
        if (reloading || m_heldAttack == ActionType_None || m_heldAttack != SelectedAltAttack(person))
            StopAttack();
        return;
    }
    // The click that closed a menu is no shot.
    if (RealNow() - UISystem::Get()->GetLastCursorTime() < kFireAfterCursor)
        return;
    InputSystem* input = InputSystem::Get();
    const int faction = person->GetFaction();
    // The weapon in hand, a gun or a blade, attacks by its statistics; an
    // alien holding Ctrl or Alt strikes with its own claws instead.
    const WeaponStats* weapon = CombatSystem::Get()->GetSelectedWeaponStats(person);
    const bool melee =
        !weapon || (faction == FactionSystem::kFactionAlien && (input->IsCtrlDown() || input->IsAltDown()));
    if (!melee)
    {
        FireWeapon(person, *weapon);
        return;
    }
    if (faction != FactionSystem::kFactionWild && faction != FactionSystem::kFactionAlien)
    {
        ShowTextById("NO_WEAPON_EQUIPPED", 2.0f);
        return;
    }
    const ActionData& actions = Actions(person);
    // An attack already current is kept, so holding Fire doesn't swap it midway. Next comes the
    // case where one of the two is missing; with both, Ctrl picks the fast one, Alt the slow one,
    // and without either key chance decides. Ctrl is tested first, so it wins when both are down.
    if (actions.IsActionCurrent(ActionType_FastAttack))
        StartAttack(ActionType_FastAttack);
    else if (actions.IsActionCurrent(ActionType_SlowAttack))
        StartAttack(ActionType_SlowAttack);
    else if (!HasAction(person, ActionType_SlowAttack))
        StartAttack(ActionType_FastAttack);
    else if (!HasAction(person, ActionType_FastAttack))
        StartAttack(ActionType_SlowAttack);
    else if (input->IsCtrlDown())
        StartAttack(ActionType_FastAttack);
    else if (input->IsAltDown())
        StartAttack(ActionType_SlowAttack);
    else
        StartAttack(MathUtil::RandomBool() ? ActionType_SlowAttack : ActionType_FastAttack);
}

void PersonController::FireWeapon(Person* person, const WeaponStats& own)
{
    // A gun fires as its kind does; its own statistics hold the magazine.
    const Gun* gun = CombatSystem::Get()->GetSelectedGunItem(person);
    const WeaponStats& stats = gun ? CombatSystem::GetShotStats(*gun) : own;
    const int attack = stats.m_handling.m_attackAction;
    // A charging shot goes on charging while Fire is held.
    if (attack == ActionType_SlowChargedWeapon && Actions(person).IsActionCurrent(attack))
        return;
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (stats.GetFireType() == FireType_Bomb && scene && scene->GetKind() == Scene::KindStation)
    {
        // Fire runs each frame, so the sound is kept to frames with no message screen up;
        // otherwise holding the control would repeat it each frame.
        if (!UISystem::Get()->IsScreenActive(UIScreen_TextMessage))
            PlayErrorSound();
        ShowTextById("NO_BOMBS_IN_STATIONS", 1.0f);
        return;
    }
    if (!own.HasAmmo())
    {
        StopAttack();
        // Going through DoControl puts this reload under the same repeat guard and messages as a
        // pressed Reload control, which matters because Fire runs each frame.
        DoControl(Control_Reload);
        return;
    }
    // With a second attack on Aim, Fire waits for that one to be done.
    if (stats.m_altAttackAction != ActionType_None && !CanSwitchAttack(person, stats.m_altAttackAction))
        return;
    StartAttack(attack);
}

void PersonController::FireBerserk(Person* person)
{
    const Gun* gun = CombatSystem::Get()->GetSelectedGunItem(person);
    if (!gun)
        return;
    if (gun->GetWeaponStats().HasAmmo())
        StartAttack(CombatSystem::GetShotStats(*gun).m_handling.m_attackAction);
    else
    {
        StopAttack();
        ActionSystem::Get()->RequestReload(person);
    }
}

void PersonController::AltAttackAndCrosshairs(Person* person, const ControlScheme* scheme)
{
    const int alt = SelectedAltAttack(person);
    // Only the aiming branch can raise this, so a gun with a second attack, or a person who can
    // roar, has the crosshairs closed.
    bool crosshairs = false;
    if (alt != ActionType_None)
    {
        // Aim is the second trigger.
        const Gun* gun = CombatSystem::Get()->GetSelectedGunItem(person);
        if (Pressed(Control_Aim))
        {
            // The gun can't be null here, since SelectedAltAttack gives None without one. The main
            // attack must have wound down first, the mirror of the test FireWeapon makes.
            if (CanSwitchAttack(person, CombatSystem::GetShotStats(*gun).m_handling.m_attackAction))
                StartAttack(alt);
        }
        else if (m_heldAttack == alt)
            StopAttack();
    }
    else if (HasAction(person, ActionType_Roar))
    {
        // A beast roars where others aim.
        if (Pressed(Control_Aim))
            Request(person, ActionType_Roar);
    }
    else
        crosshairs = IsAiming(scheme) && !StorySystem::Get()->IsDreamSequenceActive();
    if (crosshairs != CrosshairsShown())
        UISystem::Get()->SetScreenActive(UIScreen_Crosshairs, crosshairs, true);
}

// --- Smoothing -----------------------------------------------------------------------

void PersonController::TrackFrameRate(float dt)
{
    GAME_ASSERT(dt >= 0.0f);
    // A zero frame time has no rate: 1 / dt would be infinite and spoil the running sum for good.
    if (dt <= 0.0f)
        return;
    m_frameRates.push_back(1.0f / dt);
    m_frameRateSum += 1.0f / dt;
    const float average = m_frameRateSum / m_frameRates.size();
    GAME_ASSERT(average > 0.0f && m_frameRates.size() < 10000);
    // Half the average rate gives about half a second of samples: at 60 frames a second the window
    // is 30. The cast to size_t would turn a negative number into a huge window, hence the floor
    // at 0.
    Trim(m_frameRates, m_frameRateSum, static_cast<size_t>(std::max(0, static_cast<int>(average * 0.5f))));
}

float PersonController::GetAverageFrameRate() const
{
    if (m_frameRates.empty())
    {
        GAME_ASSERT_FAIL();
        return TimeSystem::Get()->GetFrameTime();
    }
    return m_frameRateSum / m_frameRates.size();
}

float PersonController::Smooth(Samples& samples, int sample, bool crosshairs, float smoothness) const
{
    if (crosshairs)
        smoothness *= 0.5f;
    // At 60 frames a second and a smoothness of 1, 60 x 1 x 0.2 gives 12 samples, about a fifth of
    // a second; with the crosshairs up it is 6, so aiming lags less. Tying the window to the frame
    // rate keeps the delay alike on slow and fast machines.
    int window = static_cast<int>(GetAverageFrameRate() * smoothness * 0.2f);
    if (window < 1)
        window = 1;
    if (window > kMaxSmoothingWindow)
    {
        GAME_ASSERT_FAIL();
        window = kMaxSmoothingWindow;
    }
    samples.values.push_back(sample);
    samples.sum += sample;
    Trim(samples.values, samples.sum, static_cast<size_t>(window));
    // The window is at least 1 and the new sample is already in, so the queue isn't empty at this
    // division. While a long queue is still being trimmed, the divisor is its real size, not the
    // window.
    return static_cast<float>(samples.sum) / samples.values.size();
}

float PersonController::SmoothMouseX(int sample, bool crosshairs, float smoothness)
{
    return Smooth(m_mouseX, sample, crosshairs, smoothness);
}

float PersonController::SmoothMouseY(int sample, bool crosshairs, float smoothness)
{
    return Smooth(m_mouseY, sample, crosshairs, smoothness);
}

// --- Update --------------------------------------------------------------------------

void PersonController::Update(OIS::Keyboard*, OIS::Mouse* mouse, OIS::JoyStick* joystick, float dt)
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // A captured mouse stops all polling here, while single presses can still reach DoControl.
    if (InputHeldBack() || !scene || scene->IsCharSelectScene() || UISystem::Get()->IsMouseCaptured())
        return;
    Person* person = ActingPerson();
    if (!person)
        return;
    if (IsFirstFrameInScene(*person))
        return;
    ControlScheme* scheme = InputSystem::Get()->GetActiveControlScheme();
    if (!scheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Attacks and crosshairs come before movement, so the mouse and stick code sees this frame's
    // crosshairs when it sets the smoothing and slows the turn.
    Fire(person);
    AltAttackAndCrosshairs(person, scheme);
    PersonCam* cam = CurrentPersonCam();
    if (cam)
    {
        if (Pressed(Control_ZoomIn))
            cam->Zoom(-dt);
        if (Pressed(Control_ZoomOut))
            cam->Zoom(dt);
    }
    if (scheme->UsesMouse())
        MoveWithMouse(person, scheme, mouse, cam, dt);
    else
        MoveWithJoyStick(person, scheme, joystick, cam, dt);
    // Stepping into the holo room, the player stands still for a second.
    const float now = TimeSystem::Get()->GetGameTime();
    const float enteredHoloRoom = TutorialSystem::Get()->GetTimeEnterHoloRoom();
    // This follows the movement code because it has to undo the walk or run that code may just
    // have requested.
    if (now > enteredHoloRoom && now < enteredHoloRoom + 1.0f)
    {
        Cancel(person, ActionType_Walk);
        Cancel(person, ActionType_Run);
    }
    const CombatData* combat = person->GetCombatData();
    if (combat && combat->IsMech())
    {
        if (Pressed(Control_Clockwise))
            ActionSystem::Get()->PowerDown(person);
        else
            ActionSystem::Get()->PowerUp(person);
    }
}

// Requests or cancels a manual turn and turns the person when the turn may
// play: by the turn rate x time x amount.
void PersonController::Turn(Person* person, int action, int direction, float time, float amount, bool animate)
{
    const Action* turn = ActionDirectory::Get()->GetAction(person, action);
    if (!turn)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string animation = turn->GetAnimationName(false, false);
    // Animation and turning are separate: a slow turn passes animate as false, which cancels the
    // request, yet the person still turns below if the action can be performed.
    RequestIf(person, action, animate && !AnimationSystem::Get()->IsAnimationSuppressed(person, animation));
    if (ActionSystem::Get()->CanPerformAction(person, action))
        PhysicsSystem::Get()->ApplyPersonMovement(person, direction, time, amount, false);
}

void PersonController::MoveWithMouse(Person* person, ControlScheme* scheme, OIS::Mouse* mouse, PersonCam* cam, float dt)
{
    if (!mouse)
        return;
    const PersonMovementData& movement = *person->GetMovementData();
    if (BerserkRuns(person))
        Request(person, ActionType_Run);
    else if (Pressed(Control_Forward))
    {
        // Fast inverts the run lock.
        const bool run = HasAction(person, ActionType_Run) && (Pressed(Control_Fast) != m_runLock);
        // With the lock off, holding Fast runs; with it on, running is the default and Fast walks.
        // A person without a run action walks in both cases. One request is cancelled whenever the
        // other is made, so walk and run don't stand together.
        RequestIf(person, ActionType_Run, run);
        RequestIf(person, ActionType_Walk, !run);
    }
    else
    {
        Cancel(person, ActionType_Walk);
        Cancel(person, ActionType_Run);
    }
    RequestIf(person, ActionType_WalkBackward, Pressed(Control_Backward) && !movement.disable_walk_backwards);
    RequestIf(person, ActionType_StrafeLeft, Pressed(Control_StrafeLeft) && !movement.disable_strafe_controls);
    RequestIf(person, ActionType_StrafeRight, Pressed(Control_StrafeRight) && !movement.disable_strafe_controls);

    const OIS::MouseState& state = mouse->getMouseState();
    const float s = scheme->GetMouseSensitivity();
    // Sensitivity acts by its square over a floor of 0.75: 0 gives 0.75, 0.5 gives 2.75 and 1
    // gives 8.75. A movement of 10 units at 0.5 becomes 27.5, cut to 27 by the cast.
    const float k = 8.0f * s * s + 0.75f;
    const int x = static_cast<int>(state.X.rel * k);
    const int y = static_cast<int>((scheme->IsInvertYAxis() ? -state.Y.rel : state.Y.rel) * k);
    const int wheel = static_cast<int>(state.Z.rel * k);
    // The frame rate must be recorded before the two smoothing calls, which size their windows
    // from it.
    TrackFrameRate(dt);
    const bool crosshairs = CrosshairsShown();
    float v = SmoothMouseX(x, crosshairs, scheme->GetMouseSmoothness());
    float u = SmoothMouseY(y, crosshairs, scheme->GetMouseSmoothness());

    if (!Pressed(Control_RotateCamera))
    {
        if (cam)
        {
            if (crosshairs)
            {
                v *= 0.5f;
                u *= 0.5f;
            }
            cam->Move(Movement_Center, TimeSystem::Get()->GetFrameTime(), kRecentreRate);
            if (u != 0.0f)
                cam->AddRotation(0.0f, kMouseCameraTurn * u);
        }
        const float frame = TimeSystem::Get()->GetFrameTime();
        if (v < 0.0f)
        {
            // The animation depends on speed, not distance, so the threshold scales with frame
            // time: at 0.02 seconds and k = 2.75 it is 16.5. Once the turn is requested it falls
            // to a third, 5.5, so a turn near the limit doesn't flicker on and off.
            float threshold = frame * 300.0f * k;
            if (Actions(person).IsActionRequested(ActionType_TurnLeftManual))
                threshold /= 3.0f;
            // Mouse travel is already an amount for this frame, so the time is 1. v is negative
            // here and the sign is flipped: v = -20 gives an amount of 0.006.
            Turn(person, ActionType_TurnLeftManual, Movement_Left, 1.0f, -kMouseTurn * v, std::abs(v) >= threshold);
        }
        else
            Cancel(person, ActionType_TurnLeftManual);
        if (v > 0.0f)
        {
            float threshold = frame * 300.0f * k;
            if (Actions(person).IsActionRequested(ActionType_TurnRightManual))
                threshold /= 3.0f;
            Turn(person, ActionType_TurnRightManual, Movement_Right, 1.0f, kMouseTurn * v, v >= threshold);
        }
        else
            Cancel(person, ActionType_TurnRightManual);
    }
    else if (cam)
    {
        cam->AddRotation(kMouseCameraTurn * v, kMouseCameraTurn * u);
        Cancel(person, ActionType_TurnLeftManual);
        Cancel(person, ActionType_TurnRightManual);
    }

    // Next and previous weapon are exempt from the repeat guard in DoControl, so each frame with
    // wheel movement asks for one change, however far the wheel turned.
    if (scheme->IsMouseWheelZoom())
    {
        // Only the wheel's direction counts, so a fast spin within one frame adds the same 0.1 as
        // a slow one.
        if (cam && wheel != 0)
            cam->AddZoomVelocity(wheel > 0 ? -0.1f : 0.1f);
    }
    else if (wheel > 0)
        DoControl(Control_PreviousWeapon);
    else if (wheel < 0)
        DoControl(Control_NextWeapon);
}

void PersonController::MoveWithJoyStick(Person* person, ControlScheme* scheme, OIS::JoyStick* joystick, PersonCam* cam,
                                        float dt)
{
    // Full strength unless the stick says otherwise below, so walking or strafing by button gets
    // 1. The reset comes before the joystick test, so losing the device leaves no old deflection
    // behind.
    m_forwardValue = m_backwardValue = m_strafeLeftValue = m_strafeRightValue = 1.0f;
    if (!joystick)
        return;
    InputSystem* input = InputSystem::Get();
    const PersonMovementData& movement = *person->GetMovementData();
    const float frame = TimeSystem::Get()->GetFrameTime();
    const float headingMult = scheme->GetPersonHeadingTurnFactor();
    const float pitchMult = scheme->GetPersonPitchTurnFactor();
    const bool rotateCamera = Pressed(Control_RotateCamera);
    const auto read = [&](int control, float& value) {
        const JoyStickSteerInput& steer = scheme->GetSteer(control);
        // An unbound or out-of-range input leaves the value as it was, so look stays at 0, while
        // walk and strafe fall back to the buttons.
        if (!steer.IsValid())
            return false;
        value = input->GetAxisValue(steer);
        return true;
    };

    // Look.
    float t = 0.0f;
    float p = 0.0f;
    read(Control_TurnLeft, t);
    read(Control_TurnUp, p);
    // Squaring with the sign kept makes small deflections finer: 0.5 becomes 0.25 and -0.5 becomes
    // -0.25, while 1 stays 1.
    t *= std::abs(t);
    p *= std::abs(p);
    if (rotateCamera)
    {
        if (cam)
            cam->AddRotation(frame * headingMult * kStickHeadingRate * t, frame * pitchMult * kStickPitchRate * p);
        Cancel(person, ActionType_TurnLeftManual);
        Cancel(person, ActionType_TurnRightManual);
    }
    else
    {
        if (cam)
        {
            if (CrosshairsShown())
            {
                t *= 0.25f;
                p *= 0.25f;
            }
            cam->Move(Movement_Center, frame, kRecentreRate);
            if (p != 0.0f)
                cam->AddRotation(0.0f, frame * pitchMult * kStickPitchRate * p);
        }
        // Unlike the mouse, the stick gives a rate, so the frame time is passed along. The
        // threshold is compared with the squared deflection, after any crosshairs cut, and governs
        // the animation request rather than the turning.
        if (t < 0.0f)
            Turn(person, ActionType_TurnLeftManual, Movement_Left, frame, -headingMult * t, t <= -kStickTurnThreshold);
        else
            Cancel(person, ActionType_TurnLeftManual);
        if (t > 0.0f)
            Turn(person, ActionType_TurnRightManual, Movement_Right, frame, headingMult * t, t >= kStickTurnThreshold);
        else
            Cancel(person, ActionType_TurnRightManual);
    }

    // Walk: pushing the stick forward gives negative values.
    float y = 0.0f;
    // The stick isn't read for walking in this case, so it can't slow or reverse the forced run.
    if (BerserkRuns(person))
    {
        Request(person, ActionType_Run);
        Cancel(person, ActionType_Walk);
        Cancel(person, ActionType_WalkBackward);
        m_forwardValue = 1.0f;
    }
    else if (read(Control_Forward, y))
    {
        const float d = -y;
        if (rotateCamera)
        {
            // With the camera control held, the stick zooms instead of walking. Pushing forward
            // makes y negative, the same direction as the Zoom In control.
            if (cam)
                cam->Zoom(y * dt);
        }
        else if (d >= kRunThreshold && HasAction(person, ActionType_Run))
        {
            Request(person, ActionType_Run);
            Cancel(person, ActionType_Walk);
            Cancel(person, ActionType_WalkBackward);
            // A run has a strength of 0.75 at the threshold and gains 0.25 over the next 0.3 of
            // deflection: 0.15 past the threshold, if still short of kFullRun, gives 0.875.
            m_forwardValue = d >= kFullRun ? 1.0f : (d - kRunThreshold) * 0.25f / 0.3f + 0.75f;
        }
        else if (d >= kWalkDeadBand)
        {
            Request(person, ActionType_Walk);
            Cancel(person, ActionType_WalkBackward);
            Cancel(person, ActionType_Run);
            // A walk begins at half strength and grows with the push: 0.06 past the dead band
            // gives 0.6. From a deflection of 0.6 it is full, which is where a person without a
            // run action stays however far the stick goes.
            m_forwardValue = d >= 0.6f ? 1.0f : (d - kWalkDeadBand) * 0.5f / 0.3f + 0.5f;
        }
        else if (y <= kWalkDeadBand)
        {
            Cancel(person, ActionType_Walk);
            Cancel(person, ActionType_WalkBackward);
            Cancel(person, ActionType_Run);
        }
        else
        {
            RequestIf(person, ActionType_WalkBackward, !movement.disable_walk_backwards);
            Cancel(person, ActionType_Walk);
            Cancel(person, ActionType_Run);
            // Backward strength follows the stick in a straight line and is full from 0.9 on: 0.45
            // gives 0.5.
            m_backwardValue = std::min(1.0f, std::max(0.0f, y / 0.9f));
        }
    }
    else
    {
        if (!Pressed(Control_Forward))
        {
            Cancel(person, ActionType_Walk);
            Cancel(person, ActionType_Run);
        }
        else
        {
            // With a pad running is the default; Fast walks.
            const bool walk = Pressed(Control_Fast) || !HasAction(person, ActionType_Run);
            RequestIf(person, ActionType_Walk, walk);
            RequestIf(person, ActionType_Run, !walk);
        }
        RequestIf(person, ActionType_WalkBackward, Pressed(Control_Backward) && !movement.disable_walk_backwards);
    }

    // Strafe.
    if (rotateCamera)
        return;
    float x = 0.0f;
    if (read(Control_Clockwise, x))
    {
        const bool right = x > kStickStrafeThreshold && !movement.disable_strafe_controls;
        const bool left = x < -kStickStrafeThreshold && !movement.disable_strafe_controls;
        RequestIf(person, ActionType_StrafeRight, right);
        RequestIf(person, ActionType_StrafeLeft, left);
        // The strength is stored only past the threshold, so a strafe starts at about the
        // threshold's value, not at 0. The left one is negated because both are kept positive.
        if (right)
            m_strafeRightValue = x;
        if (left)
            m_strafeLeftValue = -x;
    }
    else
    {
        RequestIf(person, ActionType_StrafeLeft, Pressed(Control_StrafeLeft) && !movement.disable_strafe_controls);
        RequestIf(person, ActionType_StrafeRight, Pressed(Control_StrafeRight) && !movement.disable_strafe_controls);
    }
}

// --- Events --------------------------------------------------------------------------

void PersonController::OnKey(const OIS::KeyEvent& event)
{
    if (CanHandleEvents())
        DoControl(InputSystem::Get()->GetActiveControlScheme()->GetControlForKey(event.key));
}

void PersonController::OnMouseButton(const OIS::MouseEvent&, OIS::MouseButtonID button)
{
    if (CanHandleEvents())
        DoControl(InputSystem::Get()->GetActiveControlScheme()->GetControlForMouseButton(button));
}

void PersonController::OnJoyStickButton(const OIS::JoyStickEvent&, int button)
{
    if (CanHandleEvents())
        DoControl(InputSystem::Get()->GetActiveControlScheme()->GetControlForJoyStickButton(button));
}

void PersonController::OnDPad(const OIS::JoyStickEvent& event, int pov)
{
    // The scheme binds the hat's direction, not its index.
    if (pov >= 0 && pov < 4 && CanHandleEvents())
        DoControl(InputSystem::Get()->GetActiveControlScheme()->GetControlForDPad(event.state.mPOV[pov].direction));
}

void PersonController::OnJoyStickAxis(int axis)
{
    if (CanHandleEvents())
        DoControl(InputSystem::Get()->GetActiveControlScheme()->GetControlForJoyStickAxis(axis));
}

void PersonController::Reload(Person* person)
{
    const CombatSystem* combat = CombatSystem::Get();
    const Gun* gun = combat->GetSelectedGunItem(person);
    if (!gun)
    {
        // A blade in hand has nothing to reload; empty hands need a gun.
        if (combat->GetSelectedWeaponItem(person))
            ShowTextById("NO_RELOAD_WEAPON", 3.0f);
        else
            ShowTextById("EQUIP_TO_RELOAD", 2.0f);
        return;
    }
    // The kind of shot comes from the shot statistics, the rounds from the gun itself. A bomb is
    // refused while loaded, and a gun with a maximum of 0 can't be reloaded.
    const WeaponStats& own = gun->GetWeaponStats();
    if (CombatSystem::GetShotStats(*gun).GetFireType() == FireType_Bomb && own.HasAmmo())
        ShowTextById("BOMB_ALREADY_LOADED", 3.0f);
    else if (own.GetMaxAmmo() != 0)
        ActionSystem::Get()->RequestReload(person);
    else
        ShowTextById("NO_RELOAD_WEAPON", 3.0f);
}

void PersonController::DoControl(int control)
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || control == Control_None)
        return;
    GAME_ASSERT(scene->IsActive());
    if (scene->IsCharSelectScene())
        return;
    Person* person = ActingPerson();
    if (!person)
        return;
    const float now = RealNow();
    const bool exempt = control == Control_SelectNext || control == Control_SelectNextEnemy ||
                        control == Control_NextWeapon || control == Control_PreviousWeapon ||
                        control == Control_NextSlot || control == Control_PreviousSlot;
    // The stepping controls skip the guard, so quick presses and wheel turns each count. For them
    // the guard isn't even asked.
    if (!exempt && !m_repeatGuard.Passes(control, now))
        return;
    const bool roars = HasAction(person, ActionType_Roar);
    // A dream swallows everything but the roar, including the panels, which are reached only from
    // the switch below.
    if (StorySystem::Get()->IsDreamSequenceActive())
    {
        if (control == Control_Use && roars)
            Request(person, ActionType_Roar);
        return;
    }
    switch (control)
    {
    case Control_RunLock:
        m_runLock = !m_runLock;
        ShowTextById(m_runLock ? "RUN_LOCK_ON" : "RUN_LOCK_OFF", 2.0f);
        break;
    case Control_Use:
        // The press that opened a screen uses nothing.
        if (UISystem::Get()->GetLastShowTime() == now)
            break;
        // For a person who can roar, Use is the roar, so the search for something to use isn't
        // made.
        if (roars)
            Request(person, ActionType_Roar);
        else if (!UsageSystem::Get()->Use(person))
        {
            PlayErrorSound();
            ShowTextById("NOTHING_TO_USE", 4.0f);
        }
        break;
    case Control_SelectNext:
    case Control_SelectNextEnemy:
        PanelControls::SelectTarget(control == Control_SelectNextEnemy);
        break;
    case Control_Aim:
        // With a second attack Aim is a trigger, not a toggle.
        if (SelectedAltAttack(person) == ActionType_None && !UISystem::Get()->IsMouseCaptured())
            m_aimToggled = !m_aimToggled;
        break;
    case Control_Reload:
        Reload(person);
        break;
    case Control_Weapon1:
    case Control_Weapon2:
    case Control_Weapon3:
    case Control_NextWeapon:
    case Control_PreviousWeapon:
        SwitchWeapon(person, control);
        break;
    case Control_NextSlot:
        EquipmentSystem::Get()->SelectNextBeltSlot(person);
        break;
    case Control_PreviousSlot:
        EquipmentSystem::Get()->SelectPreviousBeltSlot(person);
        break;
    case Control_UseSlot:
        UseBeltItem(person, EquipmentSystem::Get()->GetSelectedBeltSlot(person), false);
        break;
    case Control_Construct:
        if (person->GetFaction() != FactionSystem::kFactionZid)
        {
            PlayErrorSound();
            ShowTextById("ONLY_ZID_CONSTRUCT_ITEMS", 4.0f);
        }
        else if (Item* kit = EquipmentSystem::Get()->FindItem(person, kTurretKit, false))
            EquipmentSystem::Get()->UseItem(person, kit);
        else
        {
            PlayErrorSound();
            ShowTextById("NO_TURRET_KITS_LEFT", 2.5f);
        }
        break;
    default:
        if (control >= Control_Slot1 && control <= Control_Slot8)
        {
            // Slot3 is 2 past Slot1 and so maps to 2 past Belt1; both enums must keep their slots
            // in the same unbroken order.
            UseBeltItem(person, EquipmentSlot_Belt1 + control - Control_Slot1, true);
            break;
        }
        // Movement, Jump, the camera controls and Fire are read in Update.
        PanelControls::Carry(control, person, PanelControls::Controlled_Person);
        break;
    }
}

void PersonController::SwitchWeapon(Person* person, int control)
{
    EquipmentSystem* equipment = EquipmentSystem::Get();
    std::string message;
    bool show = false;
    bool selected = false;
    if (control == Control_NextWeapon)
        selected = equipment->SelectNextWeapon(show, person, message);
    else if (control == Control_PreviousWeapon)
        selected = equipment->SelectPreviousWeapon(show, person, message);
    else
    {
        selected =
            equipment->SelectWeaponSlot(person, EquipmentSlot_Weapon1 + control - Control_Weapon1, message, show);
        // A held attack was chosen for the weapon in hand before the change, so it is ended here
        // and Fire can pick the new weapon's own.
        if (selected)
            StopAttack();
    }
    // The equipment call fills in show and message; a failure with show left false passes without
    // sound or text.
    if (!selected && show)
    {
        PlayErrorSound();
        UITextMessage::Show(message, 4.0f);
    }
}

void PersonController::UseBeltItem(Person* person, int slot, bool select)
{
    EquipmentSystem* equipment = EquipmentSystem::Get();
    Item* item = slot != EquipmentSlot_None ? equipment->GetItemInSlot(person, slot) : nullptr;
    // No slot and an empty slot end alike, and before any selection: pressing an empty slot's
    // control leaves the earlier slot selected.
    if (!item)
    {
        PlayErrorSound();
        return;
    }
    if (select)
        equipment->SelectBeltSlot(person, slot);
    equipment->UseItem(person, item);
}
