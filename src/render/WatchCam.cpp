/*
 * Steers a camera that views an object by hand, by timed moves or through a scripted sequence with
 * acting persons and sounds. The camera node sits on the z axis of its parent, the pivot; turning
 * the pivot orbits the camera and turning the camera aims it. Tick advances a single move, or the
 * sequence clock with its transitions, characters and sound cues, or keeps the camera aimed from a
 * free node. A sequence advances only while an object is attached, so SetTarget comes before
 * PlaySequence.
 */
#include "render/WatchCam.h"

#include <cmath>
#include <sstream>

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreKeyFrame.h>
#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "console/DiagnosticsSystem.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "core/SceneType.h"
#include "render/CameraSystem.h"
#include "render/DeathCam.h"
#include "render/WatchCamSequence.h"

namespace
{
const char* const kWatchCamFreeNode = "WatchCam::DetachMode";
// Time for an animation weight to go between 0 and 1: a tick of 0.05 s changes it by 0.25.
const float kFadeSeconds = 0.2f;

Ogre::SceneNode* PivotNode(Ogre::SceneNode* cameraNode)
{
    return cameraNode ? cameraNode->getParentSceneNode() : nullptr;
}

// Forward is negative z, as for an Ogre camera. A direction along positive x gives a turn of -90
// degrees about y; the length of the vector doesn't matter.
Ogre::Quaternion FacingRotation(const Ogre::Vector3& direction)
{
    return Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(direction);
}

// Every path ever made gets its own number.
int s_splineCounter = 0;
}

WatchCam::~WatchCam()
{
    if (m_sequence)
        ForgetCharacters(false);
}

float WatchCam::GetNearClipDistance() const
{
    return DeathCam::NearClipForScene(GetWorld());
}

float WatchCam::GetFarClipDistance() const
{
    return DeathCam::FarClipForScene(GetWorld());
}

// A remaining time of -1 marks a move or transition as not running. m_lookAt starts true without
// an object, so a tick that finds none falls back to the current orientation.
void WatchCam::CreateSceneNode(CameraWorld* scene)
{
    if (Ogre::SceneNode* node = FindOrCreateRootNode("WatchCamSceneNode"))
        HangCameraOn(node);
    ApplyClipDistances(GetNearClipDistance(), GetFarClipDistance());
    m_sequenceTime = 0.0f;
    m_sequence = nullptr;
    m_lookAtMID = 0;
    m_transition.remaining = -1.0f;
    m_move.remaining = -1.0f;
    m_lookAt = true;
    m_attachedMID = 0;
    m_orientation = Ogre::Quaternion::IDENTITY;
}

// The watch camera hangs on its object only through SetTarget, at a
// distance of its own: an offset is refused and the camera stays put.
void WatchCam::AttachTo(MID, const Ogre::Vector3&)
{
    GAME_ASSERT_FAIL();
}

// Hangs the camera on a new pivot below the object's node, so it follows the object. Zero only
// drops the object and leaves the camera on its pivot.
void WatchCam::SetTarget(MID mid)
{
    if (mid == m_attachedMID)
        return;
    if (mid == 0)
    {
        m_attachedMID = 0;
        return;
    }
    CameraTarget target;
    if (!FindObject(mid, target) || !target.node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::SceneNode* pivot = target.node->createChildSceneNode();
    HangCameraOn(pivot);
    // An unrotated camera looks along negative z and so faces the object from here; a bounding
    // radius of 5 puts it 20 away.
    SetCameraPosition(Ogre::Vector3(0.0f, 0.0f, 4.0f * target.boundingRadius));
    m_attachedMID = mid;
    m_lookAtMID = 0;
    Hud::Get()->SetHUDVisible(false);
    Hud::Get()->SetShipHUDVisible(false);
}

// Reaches the camera in the next tick without a sequence. While the camera looks at an object from
// the free node, Tick aims it anew instead, hence the assertion.
void WatchCam::SetOrientation(const Ogre::Quaternion& orientation)
{
    if (m_attachedMID == 0 && m_lookAt)
        GAME_ASSERT_FAIL();
    m_orientation = orientation;
}

void WatchCam::RotateCamera(const Ogre::Quaternion& rotation)
{
    if (m_attachedMID == 0)
        GAME_ASSERT_FAIL();
    CameraOperator::RotateCamera(rotation);
}

Ogre::Quaternion WatchCam::GetCameraLocalOrientation() const
{
    return CameraOperator::GetCameraLocalOrientation();
}

void WatchCam::StopInheritingOrientation()
{
    Ogre::SceneNode* pivot = PivotNode(GetCameraNode());
    if (!pivot)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The camera still travels with the object but no longer swings round when the object turns.
    pivot->setInheritOrientation(false);
}

// Leaves the object and moves the camera to the free node. With zero it keeps its orientation,
// otherwise it looks at the given object.
void WatchCam::DetachMode(MID lookAtMID)
{
    if (lookAtMID == m_lookAtMID)
        return;
    m_lookAtMID = lookAtMID;
    m_lookAt = lookAtMID != 0;
    m_attachedMID = 0;
    MoveCameraToFreeNode(kWatchCamFreeNode);
    if (!m_lookAt)
    {
        // Tick writes m_orientation back on each free tick, so the orientation has to be taken
        // over here or the view would jump.
        m_orientation = CameraOperator::GetCameraLocalOrientation();
        return;
    }
    CameraTarget target;
    if (!FindObject(m_lookAtMID, target))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CameraLookAt(target.position);
}

void WatchCam::Tick(float dt)
{
    if (dt == 0.0f)
        return;
    // Goes first, because the step writes m_orientation, which the attached and free branches then
    // put on the camera.
    if (!m_sequence && IsMoving())
        MoveStep(dt);
    if (m_attachedMID != 0)
    {
        if (!m_sequence)
        {
            SetCameraOrientation(m_orientation);
            return;
        }
        m_sequenceTime += dt;
        TransitionStep(dt);
        // TransitionStep may just have ended the sequence and cleared the pointer that the
        // character loop needs.
        if (!m_sequence)
            return;
        for (WatchCamCharacter& character : m_sequence->character)
            CharacterStep(character, dt);
        SoundStep();
        return;
    }
    if (!m_lookAt)
    {
        SetCameraOrientation(m_orientation);
        return;
    }
    CameraTarget target;
    if (FindObject(m_lookAtMID, target))
    {
        CameraLookAt(target.position);
        return;
    }
    m_lookAtMID = 0;
    m_lookAt = false;
    if (Ogre::SceneNode* node = GetCameraNode())
        m_orientation = node->_getDerivedOrientation();
}

// Eases in and out, as the curve is flat at both ends. With 1 s left of 2, u is 0.5 and the result
// sin(pi/8), about 0.38. A length of zero or less counts as finished, which avoids the division.
float WatchCam::TransitionProgress(float remaining, float seconds)
{
    const float u = seconds <= 0.0f ? 1.0f : MathUtil::Clamp(1.0f - remaining / seconds, 0.0f, 1.0f);
    return std::sin(Ogre::Math::HALF_PI * u * u);
}

// "WATCHED" and "PLAYER" are reserved names, others are searched in the world. An object that
// isn't a person counts as not found.
bool WatchCam::FindCharacter(const WatchCamCharacter& character, CameraTarget& target) const
{
    CameraWorld* world = GetWorld();
    if (!world)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    MID mid = 0;
    if (character.name == "WATCHED")
        mid = m_attachedMID;
    else if (character.name == "PLAYER")
        mid = world->GetPlayerPersonMID();
    else
        mid = world->FindPersonByName(character.name);
    return mid != 0 && world->FindObject(mid, target) && target.kind == CameraObject_Person;
}

// Keeps only the pointer, and run state lives in the sequence's own characters, so the sequence
// must outlive its playing. A missing person is logged and the rest goes on.
void WatchCam::PlaySequence(WatchCamSequence* sequence)
{
    if (!sequence || sequence->GetNumTransitions() == 0)
    {
        GAME_ASSERT_FAIL();
        LogErr("WatchCam::PlaySequence: " + std::string(sequence ? sequence->name : "(none)") +
               " has no camera transitions");
        return;
    }
    // The old sequence gives its persons their animations back first; otherwise one who acts in
    // both would have the old sequence's poses saved as its own.
    if (m_sequence)
        ForgetCharacters(true);
    m_sequence = sequence;
    m_sequenceTime = 0.0f;
    m_transitionIndex = 0;
    m_soundIndex = 0;
    m_transition.remaining = -1.0f;
    for (WatchCamCharacter& character : sequence->character)
    {
        character.ResetRunState();
        CameraTarget target;
        if (!FindCharacter(character, target))
        {
            GAME_ASSERT_FAIL();
            LogErr("WatchCam::PlaySequence: no person \"" + character.name + "\" in the scene for " + sequence->name);
            continue;
        }
        if (target.entity)
        {
            // Saved before the next line switches them off, or the restore would bring back the
            // disabled state.
            character.SaveAnimationState(target.entity);
            character.DisableAllAnimations(target.entity);
        }
    }
}

// Begins at the camera's present placement, so a transition carries on where the one before left
// it. Needs a playing sequence.
void WatchCam::StartTransition(int index)
{
    WatchCamTransition* transition = m_sequence->GetTransition(index);
    Ogre::SceneNode* node = GetCameraNode();
    Ogre::SceneNode* pivot = PivotNode(node);
    if (!transition || !node || !pivot)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_transition.Begin(*node, *pivot, transition->seconds_transition, transition->distance, transition->aim,
                       transition->rotation);
}

void WatchCam::CameraMove::Begin(const Ogre::SceneNode& camera, const Ogre::SceneNode& node, float length,
                                 float distance, const Ogre::Quaternion& aim, const Ogre::Quaternion& rotation)
{
    remaining = seconds = length;
    distanceStart = camera.getPosition().z;
    distanceEnd = distance;
    aimStart = camera.getOrientation();
    aimEnd = aim;
    rotationStart = node.getOrientation();
    rotationEnd = rotation;
}

// Both slerps take the shorter way round, and zero x and y keep the camera on the pivot's axis.
// From 10 to 20 at half the time, the distance is 10 + 10 * 0.38 = 13.8.
void WatchCam::CameraMove::Place(Ogre::SceneNode& camera, Ogre::SceneNode& node) const
{
    const float s = TransitionProgress(remaining, seconds);
    camera.setOrientation(Ogre::Quaternion::Slerp(s, aimStart, aimEnd, true));
    node.setOrientation(Ogre::Quaternion::Slerp(s, rotationStart, rotationEnd, true));
    camera.setPosition(0.0f, 0.0f, distanceStart + (distanceEnd - distanceStart) * s);
}

void WatchCam::StartMove(const Ogre::Quaternion& nodeOrientation, float seconds, float distance,
                         const Ogre::Quaternion& cameraOrientation)
{
    Ogre::SceneNode* node = GetCameraNode();
    Ogre::SceneNode* pivot = PivotNode(node);
    if (!node || !pivot)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_move.Begin(*node, *pivot, seconds, distance, cameraOrientation, nodeOrientation);
}

void WatchCam::MoveStep(float dt)
{
    Ogre::SceneNode* node = GetCameraNode();
    Ogre::SceneNode* pivot = PivotNode(node);
    if (!node || !pivot)
    {
        GAME_ASSERT_FAIL();
        m_move.remaining = -1.0f;
        return;
    }
    // Placing after the subtraction lets the last step land exactly on the end, because a negative
    // remainder clamps to full progress.
    m_move.remaining -= dt;
    m_move.Place(*node, *pivot);
    // The camera keeps the orientation the move gave it.
    m_orientation = node->getOrientation();
    if (m_move.remaining < 0.0f)
        m_move.remaining = -1.0f;
}

void WatchCam::TransitionStep(float dt)
{
    CameraTarget target;
    if (!FindObject(m_attachedMID, target))
    {
        m_attachedMID = 0;
        return;
    }
    CameraWorld* world = GetWorld();
    if (world->IsPreloading())
        return;
    Ogre::SceneNode* node = GetCameraNode();
    Ogre::SceneNode* pivot = PivotNode(node);
    if (!node || !pivot)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // While authoring sequences the current placement is shown every tick,
    // ready to be copied into a transition record.
    const OptionSystem* options = OptionSystem::Get();
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    if (options->m_enableDiagnostics)
        diagnostics->AppendText(DescribeTransition());
    // PlaySequence leaves exactly -1 here. Starting now rather than there means that preloading
    // uses up none of the first transition.
    if (m_transition.remaining == -1.0f)
    {
        GAME_ASSERT(m_transitionIndex == 0);
        StartTransition(m_transitionIndex);
    }
    if (m_transition.remaining >= 0.0f)
    {
        m_transition.remaining -= dt;
        const WatchCamTransition* transition = m_sequence->GetTransition(m_transitionIndex);
        // A pause lets its time run out with the camera still; the next transition then starts
        // from the same placement.
        if (transition && !transition->pause_only)
            m_transition.Place(*node, *pivot);
    }
    if (m_transition.remaining < 0.0f)
    {
        // The overshoot isn't carried over: when this one ends at -0.02, the next still gets its
        // full length.
        ++m_transitionIndex;
        if (m_transitionIndex < m_sequence->GetNumTransitions())
            StartTransition(m_transitionIndex);
        else
            EndSequence();
    }
}

void WatchCam::ForgetCharacters(bool restoreAnimations)
{
    for (WatchCamCharacter& character : m_sequence->character)
    {
        CameraTarget target;
        const bool found = restoreAnimations && FindCharacter(character, target);
        // At the end of a sequence every character's person is still there.
        if (restoreAnimations && !found)
            GAME_ASSERT_FAIL();
        if (found && target.entity && character.HasKeptAnimationState())
            character.RestoreAnimationState(target.entity);
        // While the game runs the path goes with its scene objects; at
        // shutdown the scene is already gone.
        if (restoreAnimations)
            DestroySpline(character);
        character.ResetRunState();
    }
}

void WatchCam::EndSequence()
{
    // Needs m_sequence, so it comes before the pointer is cleared.
    ForgetCharacters(true);
    m_sequence = nullptr;
    m_sequenceTime = 0.0f;
    m_transitionIndex = 0;
    // Without a camera the orientation kept is the identity, reported.
    if (!CameraSystem::Get() || !CameraSystem::Get()->GetCamera())
        GAME_ASSERT_FAIL();
    // Tick sets m_orientation on the camera again from the next tick on, so taking over the final
    // orientation prevents a jump.
    m_orientation = CameraOperator::GetCameraLocalOrientation();
}

// Cues play in list order, at most one per tick, so the list has to ascend by time_begin. Two cues
// at 1.0 s sound in successive ticks.
void WatchCam::SoundStep()
{
    if (m_soundIndex >= m_sequence->GetNumSounds())
        return;
    const WatchCamSound& cue = m_sequence->sound[m_soundIndex];
    if (cue.time_begin > m_sequenceTime)
        return;
    if (CameraWorld* world = GetWorld())
        world->PlayCutsceneSound(cue.sound, cue.volume);
    ++m_soundIndex;
}

// The start of the tick's interval is excluded and its end included, so a step on the edge between
// two ticks isn't heard twice. A negative time means no footstep.
bool WatchCam::FootstepPassed(float footstepTime, float previous, float current, float length, float dt)
{
    if (footstepTime < 0.0f)
        return false;
    if (previous < footstepTime && footstepTime <= current)
        return true;
    // The time went back, so the loop wrapped: from 0.9 to 0.1, steps at 0.95 and 0.05 count, one
    // at 0.5 doesn't. An animation no longer than the tick may wrap without going back.
    return (current < previous || length <= dt) && (footstepTime <= current || footstepTime > previous);
}

// Crossfades the idle animation with the others: it fades out while another one is enabled and
// fades in from its start when none is.
void WatchCam::IdleStep(WatchCamCharacter& character, Ogre::Entity* entity, float dt)
{
    if (character.idle_animation.empty())
        return;
    if (!entity || !entity->getAllAnimationStates() || !entity->hasAnimationState(character.idle_animation))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::AnimationState* idle = entity->getAnimationState(character.idle_animation);
    bool otherPlaying = false;
    for (const auto& entry : entity->getAllAnimationStates()->getAnimationStates())
        if (entry.second != idle && entry.second->getEnabled())
            otherPlaying = true;
    if (otherPlaying)
    {
        if (!idle->getEnabled())
            return;
        idle->addTime(dt);
        const float weight = idle->getWeight() - dt / kFadeSeconds;
        if (weight <= 0.0f)
        {
            idle->setWeight(0.0f);
            idle->setEnabled(false);
            idle->setTimePosition(0.0f);
        }
        else
        {
            idle->setWeight(weight);
        }
        return;
    }
    if (!idle->getEnabled())
    {
        idle->setEnabled(true);
        idle->setWeight(0.0f);
        idle->setTimePosition(0.0f);
    }
    idle->setLoop(true);
    idle->addTime(dt);
    idle->setWeight(std::min(idle->getWeight() + dt / kFadeSeconds, 1.0f));
}

// Puts a point on the terrain if the movement asks for it in a landscape scene, and has the world
// align the person to the slope.
Ogre::Vector3 WatchCam::GroundPoint(const WatchCamCharacterMovement& move, const CameraTarget& target,
                                    const Ogre::Vector3& point, float dt) const
{
    CameraWorld* world = GetWorld();
    if (!move.align_with_terrain || world->GetKind() != SceneType_Landscape)
        return point;
    Ogre::Vector3 grounded = point;
    float ground = 0.0f;
    // With ground at 10 and a height of 1.8, y becomes 10.9; where no ground height is found, the
    // given y stays.
    if (world->GetGroundHeight(point.x, point.z, false, ground))
        grounded.y = ground + target.height * 0.5f;
    world->AlignToSlope(target.mid, 2.0f * dt);
    return grounded;
}

void WatchCam::DestroySpline(WatchCamCharacter& character)
{
    CameraWorld* world = GetWorld();
    Ogre::SceneManager* manager = world ? world->GetSceneManager() : nullptr;
    if (manager && character.m_splineState)
    {
        // Copied, because the name is still needed once the state that holds it is destroyed.
        const std::string name = character.m_splineState->getAnimationName();
        manager->destroyAnimationState(name);
        if (manager->hasAnimation(name))
            manager->destroyAnimation(name);
    }
    // Goes last, since the animation's track points at this node.
    if (manager && character.m_splineNode)
        manager->destroySceneNode(character.m_splineNode);
    character.m_splineState = nullptr;
    character.m_splineNode = nullptr;
}

bool WatchCam::SplineStep(WatchCamCharacter& character, const WatchCamCharacterMovement& move,
                          const CameraTarget& target, float elapsed, float dt)
{
    CameraWorld* world = GetWorld();
    Ogre::SceneManager* manager = world->GetSceneManager();
    if (!character.m_splineState)
    {
        // Ogre refuses a second scene node or animation of the same name, hence the number.
        const std::string name = "WatchCam character Movement #" + std::to_string(s_splineCounter++);
        character.m_splineNode = manager->getRootSceneNode()->createChildSceneNode(name);
        // Tracks move the node from this state.
        character.m_splineNode->setInitialState();
        const float seconds = move.seconds_move_to;
        Ogre::Animation* animation = manager->createAnimation(name, seconds);
        animation->setInterpolationMode(Ogre::Animation::IM_SPLINE);
        Ogre::NodeAnimationTrack* track = animation->createNodeTrack(0, character.m_splineNode);
        float total = 0.0f;
        for (size_t i = 1; i < move.movement_spline.size(); ++i)
            total += move.movement_spline[i].distance(move.movement_spline[i - 1]);
        float travelled = 0.0f;
        for (size_t i = 0; i < move.movement_spline.size(); ++i)
        {
            if (i > 0)
                travelled += move.movement_spline[i].distance(move.movement_spline[i - 1]);
            // Key times follow the straight distances between points, for an even pace: three
            // points with gaps of 10 and 30 over 8 s get times 0, 2 and 8.
            const float time = total > 0.0f ? travelled / total * seconds : 0.0f;
            track->createNodeKeyFrame(time)->setTranslate(move.movement_spline[i]);
        }
        character.m_splineState = manager->createAnimationState(name);
        if (!character.m_splineState)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        character.m_splineState->setEnabled(true);
        character.m_splineState->setLoop(false);
        character.m_splineState->setTimePosition(0.0f);
        character.m_lastSplinePosition = Ogre::Vector3::ZERO;
        return character.m_splineState->getTimePosition() >= character.m_splineState->getLength();
    }
    Ogre::AnimationState* state = character.m_splineState;
    // Set from the sequence clock rather than added up. The state doesn't loop, so a time past the
    // end stays at the last point.
    state->setTimePosition(elapsed);
    // Scene animations are applied at render time; the path is read now.
    character.m_splineNode->resetToInitialState();
    // Applying a track adds to the node's position, so without the reset the steps would pile up.
    manager->getAnimation(state->getAnimationName())->apply(state->getTimePosition());
    const Ogre::Vector3 position = GroundPoint(move, target, character.m_splineNode->_getDerivedPosition(), dt);
    world->PlaceObject(target.mid, position);
    // Zero means no earlier position, so the first step along the path doesn't turn the person.
    if (character.m_lastSplinePosition != Ogre::Vector3::ZERO)
    {
        Ogre::Vector3 direction = position - character.m_lastSplinePosition;
        // Only the heading counts; climbing must not tilt the person.
        direction.y = 0.0f;
        if (direction != Ogre::Vector3::ZERO)
            world->OrientObject(target.mid, FacingRotation(direction));
    }
    character.m_lastSplinePosition = position;
    return state->getTimePosition() >= state->getLength();
}

// Takes one animation through fade-in, play and fade-out, and returns true when it is over or
// held.
bool WatchCam::AnimationStep(const WatchCamCharacterMovement& move, const CameraTarget& target, bool done, float dt,
                             bool& failed)
{
    failed = false;
    Ogre::AnimationState* state =
        target.entity && target.entity->getAllAnimationStates() && target.entity->hasAnimationState(move.animation)
            ? target.entity->getAnimationState(move.animation)
            : nullptr;
    if (!state)
    {
        GAME_ASSERT_FAIL();
        failed = true;
        return false;
    }
    if (!state->getEnabled())
    {
        state->setEnabled(true);
        state->setLoop(move.loop_until_movement_done);
        state->setWeight(0.0f);
        state->setTimePosition(0.0f);
        return false;
    }
    const float length = state->getLength();
    // A looping animation fades out once the movement is done, a plain one at its end. A held one
    // that doesn't loop stays enabled, which also keeps the idle animation out.
    if ((move.loop_until_movement_done && done) ||
        (!move.loop_until_movement_done && !move.hold_anim_at_end && state->getTimePosition() >= length))
    {
        const float weight = std::max(state->getWeight() - dt / kFadeSeconds, 0.0f);
        state->setWeight(weight);
        if (weight > 0.0f)
            return false;
        state->setEnabled(false);
        state->setTimePosition(0.0f);
        return true;
    }
    const float previous = state->getTimePosition();
    state->addTime(dt * move.animation_speed);
    // A held animation rests just before its end: its last pose, and done.
    const float holdAt = length - 0.01f;
    bool held = false;
    if (move.hold_anim_at_end && state->getTimePosition() >= holdAt)
    {
        state->setTimePosition(holdAt);
        held = true;
    }
    const float current = state->getTimePosition();
    CameraWorld* world = GetWorld();
    if (FootstepPassed(move.footstep_left, previous, current, length, dt))
        world->PlayFootstep(target.mid, true);
    if (FootstepPassed(move.footstep_right, previous, current, length, dt))
        world->PlayFootstep(target.mid, false);
    state->setWeight(std::min(state->getWeight() + dt / kFadeSeconds, 1.0f));
    return held;
}

// Plays one movement at a time. Its move, path, turn and animation run side by side, and the next
// movement comes when all have finished.
void WatchCam::CharacterStep(WatchCamCharacter& character, float dt)
{
    if (character.GetNumMovements() == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (character.m_movementIndex >= character.GetNumMovements())
        return;
    CameraTarget target;
    if (!FindCharacter(character, target))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CameraWorld* world = GetWorld();
    // Comes before the start time is checked, so the person idles while waiting.
    IdleStep(character, target.entity, dt);
    const WatchCamCharacterMovement* current = character.GetMovement(character.m_movementIndex);
    if (!current)
        return;
    const WatchCamCharacterMovement& move = *current;
    if (move.time_begin > m_sequenceTime)
        return;
    // A movement delayed by the one before joins partway: due at 3 s but reached at 4, a 4 s move
    // starts a quarter along.
    const float elapsed = m_sequenceTime - move.time_begin;
    bool done = true;

    if (move.position_move_to_end != Ogre::Vector3::ZERO)
    {
        const float u =
            move.seconds_move_to <= 0.0f ? 1.0f : MathUtil::Clamp(elapsed / move.seconds_move_to, 0.0f, 1.0f);
        const Ogre::Vector3 position = u >= 1.0f
                                           ? move.position_move_to_end
                                           : move.position_move_to_start * (1.0f - u) + move.position_move_to_end * u;
        if (u < 1.0f)
            done = false;
        world->PlaceObject(target.mid, GroundPoint(move, target, position, dt));
    }

    // Runs after the move and before the turn, so a path overrides the move's position and a turn
    // overrides the path's facing.
    if (!move.movement_spline.empty() && !SplineStep(character, move, target, elapsed, dt))
        done = false;

    if (move.direction_turn_to_end != Ogre::Vector3::ZERO)
    {
        const float v =
            move.seconds_turn_to > 0.0f ? MathUtil::Clamp(elapsed / move.seconds_turn_to, 0.0f, 1.0f) : 1.0f;
        if (v < 1.0f)
        {
            world->OrientObject(target.mid, Ogre::Quaternion::Slerp(v, FacingRotation(move.direction_turn_to_start),
                                                                    FacingRotation(move.direction_turn_to_end)));
            done = false;
        }
        else
        {
            world->OrientObject(target.mid, FacingRotation(move.direction_turn_to_end));
        }
    }

    bool finished = true;
    if (!move.animation.empty())
    {
        bool failed = false;
        finished = AnimationStep(move, target, done, dt, failed);
        if (failed)
            return;
    }

    if (done && finished)
    {
        // SplineStep builds a path only when none is left, so the old one has to go before the
        // next movement.
        DestroySpline(character);
        ++character.m_movementIndex;
    }
}

// Writes the placement as a camera_transition record with the three values a transition changes:
// distance, aim and rotation, the quaternions in the order w x y z.
std::string WatchCam::DescribeTransition() const
{
    Ogre::SceneNode* node = GetCameraNode();
    Ogre::SceneNode* pivot = PivotNode(node);
    if (!node || !pivot)
    {
        GAME_ASSERT_FAIL();
        return "";
    }
    const Ogre::Quaternion aim = node->getOrientation();
    const Ogre::Quaternion rotation = pivot->getOrientation();
    std::ostringstream text;
    text << "<camera_transition>\n"
         << "   <distance>" << node->getPosition().z << "</distance>\n"
         << "   <aim>" << aim.w << " " << aim.x << " " << aim.y << " " << aim.z << "</aim>\n"
         << "   <rotation>" << rotation.w << " " << rotation.x << " " << rotation.y << " " << rotation.z
         << "</rotation>\n"
         << "</camera_transition>\n";
    return text.str();
}
