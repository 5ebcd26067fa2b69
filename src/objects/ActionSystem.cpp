/*
 * Carries a person's actions through each frame, from request to current action to stop. Update
 * clears the motion, starts the requests that may start, then lets the current actions steer and
 * charge, and stops those that were withdrawn or blocked. CanPerformAction decides both whether a
 * request may start and whether a current action may go on. An animation that runs out is reported
 * through OnAnimationEnd, which may stop its action too. The cancel, reload and power methods only
 * change requests and flags, so their effect on the current actions shows when Update next runs.
 */
#include "objects/ActionSystem.h"

#include <vector>

#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "core/EnumMap.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/TimeSystem.h"
#include "items/EffectData.h"
#include "items/EffectSystem.h"
#include "items/EquipmentSystem.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/AnimationSystem.h"
#include "objects/Person.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "core/UIScreenType.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

// UpdateCurrentActions passes an action's steer command straight to ApplyPersonMovement, so the
// two numberings have to agree.
static_assert(int(SteerCommand_Forward) == int(Movement_Forward) &&
                  int(SteerCommand_ForwardUp) == int(Movement_ForwardUp),
              "steer commands are the physics system's movement directions");

namespace
{
// The faction whose troops run while they attack in melee.
constexpr int kFactionDadeRuvizuz = 1;
// Guns of this fire type reload with ReloadAlt.
constexpr int kFireTypeBomb = 3;

const Action* FindAction(const Person* person, int type)
{
    return ActionDirectory::Get()->GetAction(person, type);
}

bool IsBerserk(const Person* person)
{
    return EffectSystem::Get()->HasEffect(person, EffectType_Berserk);
}

// Tests a numeric range, so the order of the enum matters: a type placed between these two counts
// as weapon use and needs ammunition to start.
bool IsWeaponUse(int type)
{
    return type >= ActionType_FastRepeatingWeapon && type <= ActionType_ShieldGun;
}

// Both ends are included. Types that were not requested are harmless, as erasing a missing key
// does nothing.
void CancelRange(Person* person, int first, int last)
{
    for (int type = first; type <= last; ++type)
        person->GetActionData()->CancelRequest(type);
}
}

ActionSystem::ActionSystem() = default;

ActionSystem::~ActionSystem() = default;

void ActionSystem::Init()
{
    LogMsg("ActionSystem::Init", 3);
}

void ActionSystem::Update(Person* person, float dt)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The steering of current actions sets the motion again below; an
    // action that ended leaves the person standing.
    person->Body().SetVelocity(0.0f);
    // Only the turn is cleared; pitch and roll are handed back as they were read.
    person->Body().SetTurnRates(0.0f, person->Body().GetPitch(), person->Body().GetRoll());
    person->GetMovementData()->vel_strafe = 0.0f;
    // Starting comes before updating, so an action that starts now already steers the body in this
    // frame.
    StartRequestedActions(person);
    UpdateCurrentActions(person, dt);
}

// --- Starting -----------------------------------------------------------------

void ActionSystem::StartRequestedActions(Person* person)
{
    // Comes before the requests are copied, so that a run turned into a walk can start as a walk
    // in the same frame.
    DowngradeRun(person);
    ActionData& actions = *person->GetActionData();
    // A copy: starting changes nothing in the requests, but stays safe.
    const std::set<int> requested = actions.GetRequested();
    // The set runs in ascending type order, and an action started early in the loop can block a
    // later one. When the blocking type has the higher number instead, both start, and
    // UpdateCurrentActions then stops the blocked one in the same frame.
    for (int type : requested)
    {
        const Action* action = FindAction(person, type);
        if (!action)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // A request for a current action is skipped but stays in the set, because a held request
        // is what keeps an action without a full animation going. One that is blocked also stays
        // and is tried again next frame, unless it is immediate-only.
        if (actions.IsActionCurrent(type) || !CanPerformAction(person, type))
            continue;
        bool hasGun = false;
        bool inCombat = false;
        GetAnimationContext(person, hasGun, inCombat);
        const std::string name = actions.StartAction(type, inCombat, hasGun);
        AnimationSystem::Get()->StartAnimation(person, action, name, action->GetLoop());
        if (action->GetChargeUpTime() > 0.0f)
            actions.SetChargeAction(type);
    }
    RemoveImmediateOnlyRequests(person);
    RemoveOneTimeRequests(person);
}

// Drops immediate-only requests whether or not they started, so they never wait for a blocking
// action to end. It has to run after the start loop, which gives them their single chance.
void ActionSystem::RemoveImmediateOnlyRequests(Person* person)
{
    std::set<int>& requested = person->GetActionData()->GetRequested();
    for (auto it = requested.begin(); it != requested.end();)
    {
        const Action* action = FindAction(person, *it);
        if (!action)
            GAME_ASSERT_FAIL();
        if (action && action->IsImmediateOnly())
            it = requested.erase(it);
        else
            ++it;
    }
}

// Drops a one-time request only once its action is current, so until then it waits for its turn.
// With the request gone, UpdateCurrentActions keeps the action only if it plays its full
// animation.
void ActionSystem::RemoveOneTimeRequests(Person* person)
{
    ActionData& actions = *person->GetActionData();
    std::set<int>& requested = actions.GetRequested();
    for (auto it = requested.begin(); it != requested.end();)
    {
        const Action* action = FindAction(person, *it);
        if (!action)
            GAME_ASSERT_FAIL();
        if (action && action->IsOneTimeActionRequest() && actions.IsActionCurrent(*it))
            it = requested.erase(it);
        else
            ++it;
    }
}

// Used for starting and for going on, so a current action that becomes blocked is stopped by the
// same rules that would refuse its start.
bool ActionSystem::CanPerformAction(Person* person, int type) const
{
    const Action* action = person ? FindAction(person, type) : nullptr;
    if (!action)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // A berserk person's run skips both the reset interval and the blocking actions below.
    if (type == ActionType_Run && IsBerserk(person))
        return true;
    ActionData& actions = *person->GetActionData();
    if (!actions.IsResetIntervalElapsed(type))
        return false;
    for (int overrider : action->GetOverriddenBy())
    {
        if (overrider == ActionType_None || !actions.IsActionCurrent(overrider))
            continue;
        const Action* blocking = FindAction(person, overrider);
        if (!blocking)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // A blocking action counts while it is still requested or must play to its end. One that
        // is merely current, with its request withdrawn, is about to be stopped and does not hold
        // up its successor.
        if (actions.IsActionRequested(overrider) || blocking->GetPlayFullAnim())
            return false;
    }
    if (IsWeaponUse(type))
    {
        // An empty weapon cannot start firing; a running one is not cut off.
        return CombatSystem::Get()->HasAmmoInSelectedWeapon(person) || actions.IsActionCurrent(type);
    }
    return true;
}

// Replaces a requested run by a walk while the person is using a weapon, attacking, reloading or
// powering up. Berserk persons are exempt, and the run has to be requested again to resume.
void ActionSystem::DowngradeRun(Person* person)
{
    ActionData& actions = *person->GetActionData();
    if (!actions.IsActionRequested(ActionType_Run) || IsBerserk(person))
        return;
    bool canRun = true;
    for (int type : {ActionType_FastRepeatingWeapon, ActionType_NonRepeatingWeapon, ActionType_SlowChargedWeapon,
                     ActionType_ShieldGun})
        if (actions.IsActionCurrent(type))
            canRun = false;
    // Persons of the excepted faction keep running through fast and slow attacks, but the weapon
    // and reload rules still apply to them.
    if (person->GetFaction() != kFactionDadeRuvizuz &&
        (actions.IsActionCurrent(ActionType_FastAttack) || actions.IsActionCurrent(ActionType_SlowAttack)))
        canRun = false;
    // Only a reload in progress slows the person; one that is merely requested does not yet.
    if (IsReloading(person, false))
        canRun = false;
    const bool powering = actions.IsActionCurrent(ActionType_Roar) || actions.IsActionCurrent(ActionType_InvokePower);
    // Roaring or invoking power forbids the run unless the person's settings allow it. With Roar
    // current and the setting off, the run is replaced even though canRun is still true.
    if (!(powering && !actions.CanRunWhileInvokePower()) && canRun)
        return;
    actions.CancelRequest(ActionType_Run);
    // Inserted directly, without RequestAction's check of the action map, so a map that defines
    // Run has to define Walk as well.
    actions.GetRequested().insert(ActionType_Walk);
}

// --- Current actions ----------------------------------------------------------

void ActionSystem::UpdateCurrentActions(Person* person, float dt)
{
    ActionData& actions = *person->GetActionData();
    // Stops are collected and carried out after the loop, so each action is judged against the
    // same set of current actions, whatever its place in the order.
    std::vector<int> stops;
    for (const auto& entry : std::map<int, std::string>(actions.GetCurrent()))
    {
        const int type = entry.first;
        const Action* action = FindAction(person, type);
        if (!action)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // Withdrawing the request ends an action at once unless it plays its full animation, which
        // OnAnimationEnd then finishes. Being blocked ends either kind.
        if ((!actions.IsActionRequested(type) && !action->GetPlayFullAnim()) || !CanPerformAction(person, type))
        {
            stops.push_back(type);
            continue;
        }
        // Several steering actions can be current together, and each applies its own movement to
        // the motion that Update cleared.
        if (action->GetSteer() != SteerCommand_None)
        {
            const bool run = type == ActionType_Run || type == ActionType_RunJump;
            const float amount = PlayerControl::Get()->GetSteerControlValue(person, action->GetSteer());
            PhysicsSystem::Get()->ApplyPersonMovement(person, action->GetSteer(), dt, amount, run);
        }
        UpdateCharge(type, person, dt);
    }
    for (int type : stops)
        StopAction(person, type);
}

// Charge grows only for the action set as charging, while its request is held and the charge is
// not yet being unleashed. With a charge-up time of 2, a speed of 1 and a dt of 0.05, a frame adds
// 0.025, which sums to 1 after 40 frames. A speed of 2 halves that time.
void ActionSystem::UpdateCharge(int type, Person* person, float dt)
{
    const Action* action = FindAction(person, type);
    ActionData& actions = *person->GetActionData();
    if (action && action->GetChargeUpTime() > 0.0f && actions.GetChargeAction() == type &&
        actions.IsActionRequested(type) && !actions.IsUnleashingChargeup())
        actions.AddChargeProgress(type, actions.GetActionSpeed(type, true) * dt / action->GetChargeUpTime());
}

void ActionSystem::StopAction(Person* person, int type)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // An action the person's map lacks was never current: nothing to stop.
    const Action* action = FindAction(person, type);
    if (!action)
        return;
    ActionData& actions = *person->GetActionData();
    if (action->GetChargeUpTime() > 0.0f)
    {
        actions.ClearCharge();
        // The charge screen belongs to the watched person, so another person's stop must not close
        // it.
        if (CameraSystem::Get()->IsWatching(person))
            GameScreens::Get()->CloseScreen(UIScreen_ChargeUp, false);
    }
    // The name has to be read before FinishAction takes the action out of the current ones.
    const std::string name = actions.GetCurrentAnimation(type);
    bool shared = false;
    // Two current actions may use the same animation. It is left running while another one still
    // needs it.
    for (const auto& entry : actions.GetCurrent())
        if (entry.first != type && entry.second == name)
            shared = true;
    if (!shared)
        AnimationSystem::Get()->StopAnimation(name, person);
    // Stop hooks fire before FinishAction, so the action still counts as current while they run.
    for (const AnimHook& hook : action->GetHooks())
        if (hook.GetTriggerOnActionStop())
            AnimationSystem::Get()->FireHook(person, hook);
    actions.FinishAction(type, TimeSystem::Get()->GetGameTime());
}

// Decides what follows a finished animation. This is the usual end of an action that plays in full
// after its request was withdrawn.
bool ActionSystem::OnAnimationEnd(Person* person, int type)
{
    const Action* action = person ? FindAction(person, type) : nullptr;
    if (!action)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The animation does not run on, but the action stays current in its last pose until its
    // request is withdrawn or another action blocks it.
    if (action->GetHoldAtEnd())
        return false;
    if (person->GetActionData()->IsActionRequested(type) && action->GetLoop())
        return true;
    StopAction(person, type);
    return false;
}

// Swaps animations without stopping the actions, so no stop hooks fire, no finish time is recorded
// and a weapon charge is kept.
void ActionSystem::RefreshAnimations(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    bool hasGun = false;
    bool inCombat = false;
    GetAnimationContext(person, hasGun, inCombat);
    ActionData& actions = *person->GetActionData();
    // Walks a copy, so the old name in the entry stays valid when SetCurrentAnimation replaces it.
    for (const auto& entry : std::map<int, std::string>(actions.GetCurrent()))
    {
        const Action* action = FindAction(person, entry.first);
        if (!action)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        GAME_ASSERT(!entry.second.empty());
        const std::string next = action->GetAnimationName(inCombat, hasGun);
        GAME_ASSERT(!next.empty());
        // An unchanged animation is left alone, as stopping and starting it would begin it anew.
        if (next == entry.second)
            continue;
        AnimationSystem::Get()->StopAnimation(entry.second, person);
        AnimationSystem::Get()->StartAnimation(person, action, next, action->GetLoop());
        actions.SetCurrentAnimation(entry.first, next);
    }
}

// --- Queries and requests -----------------------------------------------------

bool ActionSystem::IsAttacking(const Person* person) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const ActionData& actions = *person->GetActionData();
    // Relies on the enum order from FastAttack to SpecialAttack4; the two reload types are left
    // out by name.
    for (int type = ActionType_FastAttack; type <= ActionType_SpecialAttack4; ++type)
        if (type != ActionType_Reload && type != ActionType_ReloadAlt && actions.IsActionCurrent(type))
            return true;
    return false;
}

bool ActionSystem::IsReloading(const Person* person, bool countRequests) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const ActionData& actions = *person->GetActionData();
    for (int type : {ActionType_Reload, ActionType_ReloadAlt})
        if (actions.IsActionCurrent(type) || (countRequests && actions.IsActionRequested(type)))
            return true;
    return false;
}

bool ActionSystem::IsPoweredDown(const Person* person) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The flag alone is not enough: PowerDown sets it without asking whether the person is a mech.
    return person->GetCombatData()->IsMech() && person->GetActionData()->IsPoweredDown();
}

void ActionSystem::GetAnimationContext(const Person* person, bool& hasGun, bool& inCombat) const
{
    // Both answers are set first, so a caller gets false for each when the person is null.
    hasGun = false;
    inCombat = false;
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    hasGun = EquipmentSystem::Get()->HasEquippedGun(person);
    // The controlled person takes the combat state from the current scene's soundtrack, so its
    // animations change together with the music. Everyone else uses their own combat data.
    if (PlayerControl::Get()->IsControlled(person))
    {
        Scene* current = SceneSystem::Get()->GetCurrentScene();
        if (current && current == person->GetScene())
            inCombat = current->Soundtrack().IsInCombat();
        else
            GAME_ASSERT_FAIL();
    }
    else
        inCombat = person->GetCombatData()->IsInCombat();
}

// Withdraws requests only. Current movement ends in the next Update, except for actions that play
// their full animation.
void ActionSystem::CancelMovementRequests(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CancelRange(person, ActionType_Walk, ActionType_RunJump);
}

void ActionSystem::CancelAttackRequests(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Unlike IsAttacking, this range leaves out no reload type.
    CancelRange(person, ActionType_FastAttack, ActionType_SpecialAttack4);
}

void ActionSystem::CancelActionRequests(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CancelMovementRequests(person);
    CancelAttackRequests(person);
    person->GetActionData()->CancelRequest(ActionType_Roar);
}

bool ActionSystem::RequestReload(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    EquipmentSystem* equipment = EquipmentSystem::Get();
    if (!equipment->HasEquippedGun(person))
        return false;
    const bool bomb = equipment->GetEquippedGunFireType(person) == kFireTypeBomb;
    // The answer of RequestAction is not passed on, so true means that a gun is equipped, not that
    // the map defines its reload.
    person->GetActionData()->RequestAction(bomb ? ActionType_ReloadAlt : ActionType_Reload);
    return true;
}

void ActionSystem::PowerDown(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ActionData& actions = *person->GetActionData();
    if (actions.IsPoweredDown())
        return;
    // The opposite request is withdrawn first, so that Sleep and WakeUp are never both left
    // waiting.
    actions.CancelRequest(ActionType_WakeUp);
    actions.RequestAction(ActionType_Sleep);
    // The flag changes with the request, not when the Sleep animation starts or ends, so a second
    // call returns early.
    actions.SetPoweredDown(true);
}

void ActionSystem::PowerUp(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ActionData& actions = *person->GetActionData();
    // Without this test, waking a person who is not powered down would request a needless WakeUp.
    if (!actions.IsPoweredDown())
        return;
    actions.CancelRequest(ActionType_Sleep);
    actions.RequestAction(ActionType_WakeUp);
    actions.SetPoweredDown(false);
}
