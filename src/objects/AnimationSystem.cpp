/*
 * Plays the animations of a person's current actions and fires their hooks. Update first lowers
 * the states that StopAnimation left fading, then for each current action sets the weight of its
 * state, masks bones while lower and upper body animations play together, and advances the time.
 * The advance yields the span of animation time covered, and the action's hooks are tested against
 * it. A hook that fires plays its sound, handles its particles and calls its game function, in
 * that order. Weights and times live in the Ogre states, the fading set and blend amounts in the
 * person's AnimationData.
 */
#include "objects/AnimationSystem.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreTagPoint.h>

#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>

#include "ai/ActivitySystem.h"
#include "combat/CombatSystem.h"
#include "combat/DamageSystem.h"
#include "console/DiagnosticsSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/PlayerControl.h"
#include "core/TimeSystem.h"
#include "items/EffectSystem.h"
#include "items/EquipmentSystem.h"
#include "missions/SkillSystem.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionMap.h"
#include "objects/ActionSystem.h"
#include "objects/AnimHook.h"
#include "objects/AnimationData.h"
#include "objects/Person.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "world/Scene.h"

namespace
{
// Two times that differ by more than this are taken as different.
constexpr float kTimeEpsilon = 1.1920929e-7f;

// Hooks' sounds play in the game world's group, once, with no pause.
constexpr int kHookSoundGroup = 1;

// Camera shake of a person nearby: strongest at the camera, none from 90
// units on.
constexpr float kShakeRange = 100.0f;
// Strength falls in a straight line with distance, so at 50 units it is 0.5 and the shake is 0.5 *
// 0.3 = 0.15 degrees.
constexpr float kShakeMinStrength = 0.1f;
constexpr float kShakeDegrees = 0.3f;
constexpr float kShakesPerSecond = 20.0f;
constexpr float kShakeSeconds = 1.3f;

// Footsteps are heard up to 15 of their full-volume distances away.
constexpr float kFootstepRangeSquaredFactor = 150.0f;

bool IsWatched(const Person* person)
{
    return CameraSystem::Get()->IsWatchingMID(person->GetMID());
}

// The camera's position; false while there is no camera.
bool GetCameraPosition(Ogre::Vector3& position)
{
    CameraSystem* cameras = CameraSystem::Get();
    if (!cameras->GetCamera())
        return false;
    position = cameras->GetCameraPosition();
    return true;
}

// May give null for a type the directory does not know for this person, so callers test the result
// before they use it.
const Action* FindAction(const Person* person, int type)
{
    return ActionDirectory::Get()->GetAction(person, type);
}

// The name of the bone a bone-attached object hangs on; empty (with an
// assertion) when it hangs on no bone.
std::string AttachmentBone(Ogre::MovableObject* object)
{
    // An object attached to a bone has a tag point as its parent node, and the bone is the parent
    // of that tag point, hence the two steps up.
    Ogre::Node* tag = object->getParentNode();
    Ogre::Node* bone = tag && object->isParentTagPoint() ? tag->getParent() : nullptr;
    if (!bone)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    return bone->getName();
}

// The first particle effect on the entity's bone that was made from the
// template; null when none is.
particles::ParticleEffect* FindBoneParticles(Ogre::Entity* entity, const std::string& bone,
                                             const std::string& templateName)
{
    particles::ParticleManager& manager = particles::ParticleManager::Instance();
    for (Ogre::MovableObject* object : entity->getAttachedObjects())
    {
        // Other kinds of objects can hang on bones too, and only particle systems can be looked up
        // in the particle manager.
        if (object->getMovableType() != Ogre::ParticleSystemFactory::FACTORY_TYPE_NAME)
            continue;
        const std::string attachedTo = AttachmentBone(object);
        if (attachedTo.empty() || attachedTo != bone)
            continue;
        particles::ParticleEffect* effect = manager.Find(object->getName());
        if (effect && effect->GetTemplateName() == templateName)
            return effect;
    }
    return nullptr;
}
}

AnimationSystem::AnimationSystem() = default;

AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::Init()
{
    LogMsg("AnimationSystem::Init", 3);
}

void AnimationSystem::SetDebugSpew(bool on)
{
    m_debug = on;
    if (on)
        LogMsg("Animation debug spew enabled.", 2);
}

// --- The frame ----------------------------------------------------------------

void AnimationSystem::Update(Person* person, float dt)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Entity* entity = person->GetEntity();
    // A person with a parent, or without an entity in the scene, is left as it is: even its fading
    // states stand still until this test passes again.
    if (person->GetParent() || !entity || !entity->isInScene())
        return;
    if (m_debug)
        DebugSpew(person);
    // Fading comes before the test for current actions, so that the last animation still fades out
    // after its action has gone and nothing else plays.
    UpdateFading(person, dt);
    ActionData& actions = *person->GetActionData();
    if (!actions.HasCurrentActions())
        return;
    // A copy: actions stopped during this walk do not disturb it.
    const std::map<int, std::string> current = actions.GetCurrent();
    // Two current actions may play the same animation. The set holds the states already moved in
    // this frame, so that a shared state does not run at double speed.
    std::set<Ogre::AnimationState*> advanced;
    for (const auto& entry : current)
    {
        const Action* action = FindAction(person, entry.first);
        // A missing action or animation ends the whole walk, so the actions that follow in the map
        // are not updated in this frame either.
        if (!action || !person->GetAnimationData()->HasAnimation(entry.second))
        {
            GAME_ASSERT_FAIL();
            return;
        }
        Ogre::AnimationState* state = entity->getAnimationState(entry.second);
        // A suppressed animation only loses weight. Its time still advances below, so its action
        // can still end and its hooks still fire while it is invisible.
        if (IsAnimationSuppressed(person, entry.second))
            FadeOut(state, dt);
        else
            BlendIn(person, action, state, dt);
        UpdateBodyPartBlend(action, person, entry.second, dt);
        // Advancing comes last because it can end the action and call game functions through
        // hooks. Weights and masks are thus set from the actions as they were before this action's
        // own events.
        AdvanceAnimation(action, person, advanced, dt);
    }
}

void AnimationSystem::StartAnimation(Person* person, const Action* action, const std::string& name, bool loop)
{
    if (!person || !action)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The state is only prepared here: it starts at weight 0, and BlendIn raises it in the frames
    // that follow while the action is current.
    AnimationData& data = *person->GetAnimationData();
    Ogre::AnimationState* state = data.GetAnimationState(name);
    if (!state)
        return;
    Ogre::Entity* entity = person->GetEntity();
    // The interpolation mode belongs to the skeleton's animation, not to this state, and it is not
    // put back when the animation stops.
    if (action->GetUseSplineInterpolation() && entity->getSkeleton()->hasAnimation(name))
        entity->getSkeleton()->getAnimation(name)->setInterpolationMode(Ogre::Animation::IM_SPLINE);
    if (data.IsFading(state))
    {
        // The state must leave the fading set, or UpdateFading would go on lowering the weight
        // that BlendIn raises. Disabling a state that does not loop sends it into the restart
        // below, while a looping one stays enabled and keeps its time and weight.
        data.GetFading().erase(state);
        // A looping animation blends back up from where it is; any other
        // starts over.
        if (loop)
            state->setLoop(true);
        else
            state->setEnabled(false);
    }
    // A state that is still enabled, for instance because another action plays the same animation,
    // keeps its time and weight and is not restarted.
    if (!state->getEnabled())
    {
        state->setTimePosition(action->GetAnimationStartTime());
        state->setLoop(loop);
        state->setEnabled(true);
        state->setWeight(0.0f);
    }
    const ActionMap* map = ActionDirectory::Get()->GetActionMap(person->GetActionData()->GetActionMapName());
    if (!map || !map->UsesBodyPartBlending())
        return;
    bool lower = false;
    bool upper = false;
    // With both body parts in play the mask is applied right away. Otherwise a mask left over from
    // an earlier play is cleared, so that the animation moves the whole body again.
    FindBodyPartAnims(person, lower, upper);
    if (lower && upper)
    {
        // The other body part leaves at once.
        if (const std::vector<float>* mask = GetBlendMask(action, person))
            ApplyBlendMask(name, person, *mask, 1.0f);
    }
    else
        ResetBlendMask(person, name);
}

void AnimationSystem::StopAnimation(const std::string& name, Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The state is only marked here; UpdateFading takes its weight down frame by frame and
    // disables it at 0. Stopping the same animation twice does no harm, since the set holds a
    // state once.
    if (Ogre::AnimationState* state = person->GetAnimationData()->GetAnimationState(name))
        person->GetAnimationData()->GetFading().insert(state);
}

bool AnimationSystem::IsAnimationSuppressed(const Person* person, const std::string& name) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Each current action is asked, including the one that plays the animation, so an action that
    // lists its own animation suppresses itself.
    for (const auto& entry : person->GetActionData()->GetCurrent())
    {
        const Action* action = FindAction(person, entry.first);
        if (action && action->GetSuppressAnimation().count(name))
            return true;
    }
    return false;
}

// --- Weights ------------------------------------------------------------------

void AnimationSystem::UpdateFading(Person* person, float dt)
{
    std::set<Ogre::AnimationState*>& fading = person->GetAnimationData()->GetFading();
    for (auto it = fading.begin(); it != fading.end();)
    {
        FadeOut(*it, dt);
        // FadeOut disables a state when its weight reaches 0, and that is the sign to drop it. The
        // erase returns the next position, which keeps the walk valid.
        if (!(*it)->getEnabled())
            it = fading.erase(it);
        else
            ++it;
    }
}

void AnimationSystem::FadeOut(Ogre::AnimationState* state, float dt)
{
    // A full weight takes kBlendSeconds to vanish and a weight of 0.5 takes half of that. The
    // lower bound is exactly 0, so the equality test below is reliable.
    const float weight = std::max(state->getWeight() - dt / kBlendSeconds, 0.0f);
    state->setWeight(weight);
    if (weight == 0.0f)
        state->setEnabled(false);
}

void AnimationSystem::BlendIn(const Person* person, const Action* action, Ogre::AnimationState* state, float dt)
{
    // FadeOut may have disabled this state while its animation was suppressed, so it has to be
    // switched on again before its weight counts.
    state->setEnabled(true);
    // A lone action gets full weight; beside others it is limited to its own factor. If a second
    // action joins and the factor is 0.6, a weight of 1 sinks to 0.6 over 0.4 * kBlendSeconds, and
    // it climbs back once the action is alone again.
    const float target = person->GetActionData()->GetCurrent().size() <= 1 ? 1.0f : action->GetMaxBlendFactor();
    const float weight = state->getWeight();
    const float rate = dt / kBlendSeconds;
    if (weight < target)
    {
        // Idle eases in at half the rate.
        const float step = action->GetType() == ActionType_Idle ? rate * 0.5f : rate;
        // The clamp stops the weight at the target, so a long frame cannot overshoot it and make
        // the weight swing.
        state->setWeight(MathUtil::Clamp(weight + step, 0.0f, target));
    }
    else
        state->setWeight(std::max(weight - rate, target));
}

// --- Body parts ---------------------------------------------------------------

const std::vector<float>* AnimationSystem::GetBlendMask(const Action* action, Person* person) const
{
    ActionMap* map = ActionDirectory::Get()->GetActionMap(person->GetActionData()->GetActionMapName());
    if (!map || !map->UsesBodyPartBlending())
        return nullptr;
    // The masks are built from the person's entity before either is asked for. Null is returned
    // for an action that belongs to neither body part, and callers then leave the bone masks
    // alone. An action marked as both gets the lower body mask.
    map->BuildBlendMasks(person->GetEntity());
    if (action->IsLowerBodyAnim())
        return map->GetLowerBodyMask();
    if (action->IsUpperBodyAnim())
        return map->GetUpperBodyMask();
    return nullptr;
}

void AnimationSystem::FindBodyPartAnims(const Person* person, bool& lower, bool& upper) const
{
    lower = false;
    upper = false;
    for (const auto& entry : person->GetActionData()->GetCurrent())
    {
        const Action* action = FindAction(person, entry.first);
        // A suppressed animation does not count as playing. If it did, the other body part would
        // stay masked for an animation that is fading away. One action may set both flags.
        if (!action || IsAnimationSuppressed(person, entry.second))
            continue;
        if (action->IsLowerBodyAnim())
        {
            lower = true;
            if (m_debug)
                DiagnosticsSystem::Get()->AppendText("lower body anim: " + entry.second + "\n");
        }
        if (action->IsUpperBodyAnim())
        {
            upper = true;
            // The text is added on every call, and this method runs for each masked action, so a
            // name can appear several times in one frame.
            if (m_debug)
                DiagnosticsSystem::Get()->AppendText("upper body anim: " + entry.second + "\n");
        }
    }
}

void AnimationSystem::UpdateBodyPartBlend(const Action* action, Person* person, const std::string& name, float dt)
{
    // Without a mask there is nothing to blend: the map does not use body parts, or the action
    // moves the whole body.
    const std::vector<float>* mask = GetBlendMask(action, person);
    if (!mask)
        return;
    bool lower = false;
    bool upper = false;
    FindBodyPartAnims(person, lower, upper);
    // Both cases move the same blend amount, one up and the other down, so a change halfway
    // continues from the current amount without a jump.
    if (lower && upper)
        ApplyBlendMask(name, person, *mask, dt);
    else
        FadeBlendMask(name, person, *mask, dt);
}

void AnimationSystem::ApplyBlendMask(const std::string& name, Person* person, const std::vector<float>& mask,
                                     float step)
{
    Ogre::Entity* entity = person->GetEntity();
    Ogre::AnimationState* state =
        entity && entity->hasSkeleton() ? person->GetAnimationData()->GetAnimationState(name) : nullptr;
    if (!state)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Each bone starts at 1, so creating the mask does not change the pose. The mask is sized by
    // the skeleton, and the blend mask passed in must not have more entries than that.
    if (!state->hasBlendMask())
        state->createBlendMask(entity->getSkeleton()->getNumBones(), 1.0f);
    std::map<std::string, float>& blend = person->GetAnimationData()->GetBlend();
    // The step is in seconds, and a name without an entry starts at 0. The amount is kept per
    // animation name, so it carries on from frame to frame.
    const float b = MathUtil::Clamp(blend[name] + step / kMaskSeconds, 0.0f, 1.0f);
    blend[name] = b;
    // Bones marked 1 belong to this animation's body part and keep full weight; the rest get what
    // is left. With b at 0.25 they still follow the animation at 0.75, and with b at 1 not at all.
    for (size_t i = 0; i < mask.size(); ++i)
        state->setBlendMaskEntry(i, mask[i] == 1.0f ? 1.0f : 1.0f - b);
}

void AnimationSystem::FadeBlendMask(const std::string& name, Person* person, const std::vector<float>& mask, float step)
{
    Ogre::Entity* entity = person->GetEntity();
    Ogre::AnimationState* state =
        entity && entity->hasSkeleton() ? person->GetAnimationData()->GetAnimationState(name) : nullptr;
    if (!state)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // No mask on the state means that no bone was ever faded out, so there is nothing to bring
    // back.
    if (!state->hasBlendMask())
        return;
    std::map<std::string, float>& blend = person->GetAnimationData()->GetBlend();
    // The reverse of ApplyBlendMask: as b falls to 0, the other bones return to 1 - 0 = 1. The
    // mask itself stays on the state, with no effect once all its entries are 1.
    const float b = std::max(blend[name] - step / kMaskSeconds, 0.0f);
    blend[name] = b;
    for (size_t i = 0; i < mask.size(); ++i)
        state->setBlendMaskEntry(i, mask[i] == 1.0f ? 1.0f : 1.0f - b);
}

void AnimationSystem::ResetBlendMask(Person* person, const std::string& name)
{
    ActionMap* map = ActionDirectory::Get()->GetActionMap(person->GetActionData()->GetActionMapName());
    Ogre::Entity* entity = person->GetEntity();
    if (!map || !entity || !entity->hasSkeleton())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::AnimationState* state = person->GetAnimationData()->GetAnimationState(name);
    // A state that never had a mask already moves all its bones and needs no reset.
    if (!state || !state->hasBlendMask())
        return;
    const std::vector<float>* full = map->GetFullBodyMask();
    if (!full)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (size_t i = 0; i < full->size(); ++i)
        state->setBlendMaskEntry(i, (*full)[i]);
    // The amount has to go together with the mask. If it stayed, the next ApplyBlendMask would
    // start from the old value rather than from 0, and the other body part would jump.
    person->GetAnimationData()->GetBlend().erase(name);
}

// --- Time ---------------------------------------------------------------------

void AnimationSystem::AdvanceAnimation(const Action* action, Person* person, std::set<Ogre::AnimationState*>& advanced,
                                       float dt)
{
    const int type = action->GetType();
    ActionData& actions = *person->GetActionData();
    Ogre::AnimationState* state = person->GetAnimationData()->GetAnimationState(actions.GetCurrentAnimation(type));
    if (!state)
        return;
    // From here on t0 and t1 mark the span of animation time that this action covers in this
    // frame, and the hooks are tested against that span.
    float t0 = state->getTimePosition();
    const float length = state->getLength();
    // The step is in animation time, not real time: the factors are multiplied, so with a frame of
    // 0.02 seconds, a speed of 1.5 and the other factors at 1 it is 0.03.
    float step = action->GetAnimationSpeed() * dt * actions.GetActionSpeed(type, true);
    step *= SkillSystem::Get()->GetActionSpeedMultiplier(person, type);
    step *= PhysicsSystem::Get()->GetMovementAnimationFactor(person, type);
    step *= PlayerControl::Get()->GetActionControlValue(person, type);

    float t1 = 0.0f;
    bool ended = false;
    if (advanced.count(state))
    {
        // Another current action plays this animation and advanced it this
        // frame: take the frame's start from this action's own step.
        float start = t0 - step;
        // A start before 0 lies in the previous round of the loop. With length 1.0, time 0.05 and
        // step 0.1 the start is -0.05, which becomes 0.95. It is then later than t1, and that
        // shows the end was passed.
        if (length > 0.0f)
            while (start < 0.0f)
                start += length;
        else
            start = 0.0f;
        t1 = t0;
        ended = start > t1;
        t0 = start;
    }
    else if (length > 0.0f)
    {
        // Entering the state in the set is what makes a later action with the same animation take
        // the branch above.
        advanced.insert(state);
        state->addTime(step);
        t1 = state->getTimePosition();
        // Ogre wraps a looping state and stops any other at its length, so a result that differs
        // from the plain sum means the end was passed. With length 1.0, time 0.95 and step 0.1 the
        // sum is 1.05, but the state stands at 0.05 or at 1.0.
        ended = std::fabs(t1 - (t0 + step)) > kTimeEpsilon;
    }
    else
    {
        // An animation of no length ends at once and stays at its start
        // (wrapping a looping one round a length of 0 gives no time at all).
        advanced.insert(state);
        state->setTimePosition(0.0f);
        t0 = 0.0f;
        ended = true;
    }

    bool held = false;
    // While the action charges, the animation cannot pass the hold time. Once there, t0 and t1 are
    // equal in the next frames, so the span is empty and a timed hook does not fire again.
    if (action->GetChargeUpTime() > 0.0f && actions.IsCharging(type) && t1 > action->GetAnimHoldChargeTime())
    {
        state->setTimePosition(action->GetAnimHoldChargeTime());
        t1 = action->GetAnimHoldChargeTime();
        held = true;
        ended = false;
    }
    // A value of -1 means no such hold. Otherwise the animation stops when the span touches the
    // hold time. Both ends are included, so a state resting on 0.4 has t0 = 0.4 and stays caught
    // until the request ends.
    const float holdWhileRequested = action->GetAnimHoldWhileRequested();
    if (holdWhileRequested != -1.0f && actions.IsActionRequested(type) && t0 <= holdWhileRequested &&
        holdWhileRequested <= t1)
    {
        state->setTimePosition(holdWhileRequested);
        t1 = holdWhileRequested;
        held = true;
        ended = false;
    }
    bool wholeLoop = false;
    // The end was certainly passed, even where the span does not show it. For a shared state with
    // length 0.5, time 0.3 and step 0.6 the start is -0.3, which becomes 0.2, and 0.2 is not later
    // than 0.3.
    if (length < step && !held)
    {
        ended = true;
        wholeLoop = true;
    }
    // The action system is asked only when the end was passed and no hold applies. If it answers
    // true, the wrapped time stands and the animation goes on from there.
    if (ended && !ActionSystem::Get()->OnAnimationEnd(person, type))
    {
        // Held at the end, or stopped: the animation rests on its last frame.
        state->setTimePosition(length);
        t1 = length;
        // With the flag cleared, hooks are tested on the plain span up to the length. From t0 =
        // 0.95 a hook at 0.97 fires, but one at 0.02 does not, since the animation did not begin
        // again.
        ended = false;
        wholeLoop = false;
    }
    // An exact comparison works here, because a resting animation has had its time set to the
    // length itself. A looping one that wrapped has a smaller time.
    const bool atEnd = t1 == length;
    for (const AnimHook& hook : action->GetHooks())
        if (ShouldFireHook(hook, person, ended, wholeLoop, t0, t1, atEnd))
            FireHook(person, hook);
}

void AnimationSystem::DebugSpew(Person* person)
{
    // Only the person the camera is watching is reported, so the text does not fill up with
    // everybody else.
    if (!IsWatched(person))
        return;
    std::ostringstream text;
    text << std::fixed << std::setprecision(2);
    const std::map<std::string, float>& blend = person->GetAnimationData()->GetBlend();
    // The entity is used without a test, so this has to be called after Update has checked it.
    Ogre::AnimationStateSet* states = person->GetEntity()->getAllAnimationStates();
    for (const auto& entry : states->getAnimationStates())
    {
        Ogre::AnimationState* state = entry.second;
        if (!state->getEnabled())
            continue;
        text << state->getAnimationName() << " t=" << state->getTimePosition() << " w=" << state->getWeight();
        auto it = blend.find(state->getAnimationName());
        // A blend amount is shown only for an animation that has an entry, that is, one that was
        // masked and not reset since.
        if (it != blend.end())
            text << " blend=" << it->second;
        text << "\n";
    }
    for (const auto& entry : person->GetActionData()->GetCurrent())
        text << ActionTypeName[entry.first] << "\n";
    DiagnosticsSystem::Get()->AppendText(text.str());
}

// --- Hooks --------------------------------------------------------------------

bool AnimationSystem::IsHookIgnored(const Person* person, const AnimHook& hook) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // One current action from the list is enough to hold the hook back. Entries of no type are
    // skipped. Without a person the answer is true, so that nothing fires.
    for (int type : hook.GetIgnoreIf())
        if (type != ActionType_None && person->GetActionData()->IsActionCurrent(type))
            return true;
    return false;
}

bool AnimationSystem::ShouldFireHook(const AnimHook& hook, const Person* person, bool ended, bool wholeLoop, float t0,
                                     float t1, bool atEnd) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Being ignored outranks all the triggers below. After that an end hook looks only at atEnd
    // and its time plays no part, and a hook for the action's stop never fires from the frame
    // update.
    if (IsHookIgnored(person, hook))
        return false;
    if (hook.GetTriggerOnAnimEnd())
        return atEnd;
    if (hook.GetTriggerOnActionStop())
        return false;
    const float time = hook.GetTime();
    // The start is left out and the end included. Spans of successive frames meet without overlap,
    // so a hook exactly at t1 fires now and not again when that time becomes the next t0.
    if (t0 < time && time <= t1)
        return true;
    // Passed the end this frame: the part up to the end, or after the wrap.
    if (ended)
        return time > t0 || time <= t1;
    return wholeLoop;
}

bool AnimationSystem::IsHookSoundDelayed(Person* person, const AnimHook& hook, const std::string& sound)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // A hook without a delay always plays and leaves no time behind, so it does not hold back
    // others that share its sound.
    if (hook.GetSoundDelay() <= 0.0f)
        return false;
    const float now = TimeSystem::Get()->GetGameTime();
    ActionData& actions = *person->GetActionData();
    // With a delay of 0.5 and the sound last stamped at 10.0, it is held back until 10.5 and may
    // play from then on.
    if (actions.GetSoundTime(sound) + hook.GetSoundDelay() > now)
        return true;
    // All the hook's sounds are stamped, not just the picked one; otherwise the next random pick
    // could be a different sound and play at once. This also means that a false result counts as
    // played, so the caller must play the sound.
    for (const std::string& name : hook.GetSounds())
        actions.SetSoundTime(name, now);
    return false;
}

void AnimationSystem::FireHook(Person* person, const AnimHook& hook)
{
    if (!person || !person->GetScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The sound comes first and does not depend on the rest: a delayed sound still lets the
    // particles and the function go ahead.
    if (hook.HasSounds())
    {
        const std::string& sound = hook.PickSound();
        if (!IsHookSoundDelayed(person, hook, sound))
            SoundSystem::Get()->PlaySound3DOnNode(sound, person->GetSceneNode(), hook.GetSoundDistFullVolume(),
                                                  IsWatched(person) ? 1.0f : hook.GetSoundPriority(),
                                                  hook.GetSoundVolume(), false, kHookSoundGroup, -1.0f, -1.0f);
    }
    if (!hook.GetParticles().empty())
    {
        // Particles that cannot be started cancel the function as well. Finding no effect to stop
        // or remove does not, and the function is still called.
        bool carryOn = true;
        FireParticles(person, hook, carryOn);
        if (!carryOn)
            return;
    }
    CallHookFunction(person, hook);
}

void AnimationSystem::FireParticles(Person* person, const AnimHook& hook, bool& carryOn)
{
    Ogre::Entity* entity = person->GetEntity();
    const std::string& bone = hook.GetParticlesAttachBone();
    if (!entity || !entity->hasSkeleton() || !entity->getSkeleton()->hasBone(bone))
    {
        GAME_ASSERT_FAIL();
        carryOn = false;
        return;
    }
    if (hook.StartsParticles())
    {
        // The running count gives each effect a name of its own, so several effects from one
        // template can exist at once.
        const std::string name = hook.GetParticles() + " TriggeredParticles" + std::to_string(++m_hookParticleCount);
        particles::ParticleEffect* effect =
            person->GetScene()->Graph().CreateParticleSystem(name, hook.GetParticles(), nullptr, true, -1.0f);
        // An effect the scene cannot make is reported there.
        if (!effect)
        {
            carryOn = false;
            return;
        }
        // The effect turns with its bone and the body, as a muzzle flash must.
        effect->AttachToBone(entity, bone, true);
        // The default of -1 means that the hook sets no limit, and the effect keeps the distance
        // it was made with.
        if (hook.GetParticlesMaxRenderDist() > 0.0f)
            effect->SetRenderingDistance(hook.GetParticlesMaxRenderDist());
        effect->SetRenderQueueGroup(kHookParticleRenderQueue);
        return;
    }
    // The name with its count is not known any more, so the effect is found by bone and template.
    // One hook ends one effect, even if several of the kind are on the bone, and finding none is
    // not an error.
    particles::ParticleEffect* effect = FindBoneParticles(entity, bone, hook.GetParticles());
    if (!effect)
        return;
    // Fading wins if the hook asks for both; otherwise the effect is removed at once.
    if (hook.GetStopParticles())
        effect->StopFade();
    else
        person->GetScene()->Graph().DestroyParticleSystem(effect);
}

void AnimationSystem::FireFootstep(Person* person, bool right)
{
    // Walking animations can go on in the air, where no foot touches the ground.
    if (PhysicsSystem::Get()->IsFalling(person))
        return;
    Scene* scene = person->GetScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const PersonMovementData& movement = *person->GetMovementData();
    const int material = scene->GetSurface();
    const std::string sound =
        right ? movement.GetFootstepSoundRight(material) : movement.GetFootstepSoundLeft(material);
    const float volume = movement.GetFootstepVolume(material);
    const float distance = movement.GetFootstepDistFullVolume(material);
    // The watched person's steps come before everyone else's, whose priority ends at 0.5. A
    // full-volume distance of 20 gives 0.2, and 50 or more gives 0.5.
    const float priority = IsWatched(person) ? 0.6f : MathUtil::Clamp(distance / 100.0f, 0.0f, 0.5f);
    Ogre::Vector3 camera;
    SoundSystem* sounds = SoundSystem::Get();
    // Squares are compared, which saves a root. For a full-volume distance of 10 the limit is 150
    // * 100 = 15000, or about 122 units. Without a camera there is no listener position to measure
    // from, so no step is played.
    if (!GetCameraPosition(camera) ||
        camera.squaredDistance(person->GetPosition()) > kFootstepRangeSquaredFactor * distance * distance)
        return;
    sounds->PlaySound3DOnNode(sound, person->GetSceneNode(), distance, priority, volume, false, kHookSoundGroup, -1.0f,
                              -1.0f);
    const std::vector<std::string>& additive = scene->GetAdditiveFootstepSounds();
    // One extra sound of the scene is laid over the step at random, with the same distance,
    // priority and volume, so it is skipped whenever the step itself is out of range.
    if (!additive.empty())
        sounds->PlaySound3DOnNode(additive[MathUtil::RandomIndex(static_cast<unsigned>(additive.size()))],
                                  person->GetSceneNode(), distance, priority, volume, false, kHookSoundGroup, -1.0f,
                                  -1.0f);
}

void AnimationSystem::FireCameraShake(Person* person)
{
    Ogre::Vector3 camera;
    if (!GetCameraPosition(camera))
        return;
    // At 40 units the strength is 0.6, which gives a shake of 0.18 degrees. Beyond 100 units it
    // turns negative and fails the test below.
    const float strength = 1.0f - camera.distance(person->GetPosition()) / kShakeRange;
    if (strength > kShakeMinStrength)
        CameraSystem::Get()->StartCameraShake(strength * kShakeDegrees, kShakesPerSecond, kShakeSeconds);
}

void AnimationSystem::CallHookFunction(Person* person, const AnimHook& hook)
{
    CombatSystem* combat = CombatSystem::Get();
    // The hook carries only the number of the function, so a new one needs its own case here as
    // well as its entry in the name table.
    switch (hook.GetFunction())
    {
    case AnimHookFunction_None:
        break;
    case AnimHookFunction_FootstepSoundLeft:
        FireFootstep(person, false);
        break;
    case AnimHookFunction_FootstepSoundRight:
        FireFootstep(person, true);
        break;
    case AnimHookFunction_Fire:
        combat->Fire(person);
        break;
    case AnimHookFunction_ChargeGun:
        combat->ChargeGun(person, true);
        break;
    case AnimHookFunction_FireChargedGun:
        combat->FireChargedGun(person);
        break;
    case AnimHookFunction_AddAmmoToGun:
        combat->AddAmmoToGun(person);
        break;
    case AnimHookFunction_MeleeAttack:
        DamageSystem::Get()->ApplyMeleeAttack(person);
        break;
    case AnimHookFunction_StartTendril:
        combat->StartTendril(person);
        break;
    case AnimHookFunction_StopTendril:
        combat->StopTendril(person);
        break;
    case AnimHookFunction_StartShield:
        combat->StartShield(person);
        break;
    case AnimHookFunction_StopShield:
        combat->StopShield(person);
        break;
    case AnimHookFunction_Explode:
        person->Explode();
        break;
    case AnimHookFunction_BuildConstructedObject:
        EquipmentSystem::Get()->BuildConstructedObject(person);
        break;
    case AnimHookFunction_CreateHeldBomb:
        combat->CreateHeldBomb(person);
        break;
    case AnimHookFunction_CreateEarthCracks:
        combat->CreateEarthCracks(person);
        break;
    case AnimHookFunction_BroadcastRoar:
        ActivitySystem::Get()->BroadcastRoar(person);
        break;
    case AnimHookFunction_EffectSelf:
        // The person is the target of the effect and its source at the same time, hence its own ID
        // and faction.
        EffectSystem::Get()->ApplyEffect(person, hook.GetEffect(), person->GetMID(), person->GetFaction());
        break;
    case AnimHookFunction_FireLine:
        combat->FireLine(person);
        break;
    case AnimHookFunction_ShootRayStart:
        combat->ShootRayStart(person);
        break;
    case AnimHookFunction_ShootRayEnd:
        combat->ShootRayEnd(person);
        break;
    case AnimHookFunction_Summon:
        combat->Summon(person);
        break;
    case AnimHookFunction_UnleashRage:
        combat->UnleashRage(person);
        break;
    case AnimHookFunction_CameraShake:
        FireCameraShake(person);
        break;
    case AnimHookFunction_RandomizeAttackSpeedMultiplier:
        // One draw in four gives the faster attack. The other draws set 1 again, so an earlier
        // bonus does not last past the next hook of this kind.
        person->GetActionData()->SetAttackSpeedMultiplier(MathUtil::RandomIndex(4) == 0 ? 1.75f : 1.0f);
        break;
    // A number outside the known functions ends up here; it is reported and nothing is called.
    default:
        GAME_ASSERT_FAIL();
        break;
    }
}

// --- A person's animation states ---------------------------------------------
// Looked up on the owner's entity here, where the animations are played, so
// that the animation data needs no object.

Ogre::AnimationState* AnimationData::GetAnimationState(const std::string& name) const
{
    Ogre::Entity* entity = m_owner ? m_owner->GetEntity() : nullptr;
    // An entity without animations has no state set, and Ogre throws when asked for a state it
    // does not have, so both are tested before the lookup.
    if (!entity || !entity->getAllAnimationStates() || !entity->getAllAnimationStates()->hasAnimationState(name))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return entity->getAnimationState(name);
}

bool AnimationData::HasAnimation(const std::string& name) const
{
    Ogre::Entity* entity = m_owner ? m_owner->GetEntity() : nullptr;
    if (!entity)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Unlike GetAnimationState, a missing animation is a plain false here with no assertion, so
    // callers can use this to ask first.
    return entity->getAllAnimationStates() && entity->getAllAnimationStates()->hasAnimationState(name);
}
