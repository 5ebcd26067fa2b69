#include "render/WatchCam.h"

#include <cmath>
#include <sstream>

#include <OgreAnimationState.h>
#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "render/CameraSystem.h"
#include "render/DeathCam.h"
#include "render/WatchCamSequence.h"

namespace
{
const char* const kFreeNode = "WatchCam::DetachMode";
const float kFadeSeconds = 0.2f;

Ogre::SceneNode* PivotNode(Ogre::SceneNode* cameraNode)
{
    return cameraNode ? cameraNode->getParentSceneNode() : nullptr;
}

Ogre::Quaternion FacingRotation(const Ogre::Vector3& direction)
{
    return Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(direction);
}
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

void WatchCam::CreateSceneNode(CameraWorld* scene)
{
    if (Ogre::SceneNode* node = FindOrCreateRootNode("WatchCamSceneNode"))
        HangCameraOn(node);
    ApplyClipDistances(GetNearClipDistance(), GetFarClipDistance());
    m_sequenceTime = 0.0f;
    m_sequence = nullptr;
    m_lookAtMID = 0;
    m_transitionRemaining = -1.0f;
    m_lookAt = true;
    m_attachedMID = 0;
    m_orientation = Ogre::Quaternion::IDENTITY;
}

void WatchCam::AttachTo(MID mid, const Ogre::Vector3& offset)
{
    GAME_ASSERT_FAIL();
}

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
    SetCameraPosition(Ogre::Vector3(0.0f, 0.0f, 4.0f * target.boundingRadius));
    m_attachedMID = mid;
    m_lookAtMID = 0;
}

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
    pivot->setInheritOrientation(false);
}

void WatchCam::DetachMode(MID lookAtMID)
{
    if (lookAtMID == m_lookAtMID)
        return;
    m_lookAtMID = lookAtMID;
    m_lookAt = lookAtMID != 0;
    m_attachedMID = 0;
    MoveCameraToFreeNode(kFreeNode);
    if (!m_lookAt)
    {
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
    if (m_attachedMID != 0)
    {
        if (!m_sequence)
        {
            SetCameraOrientation(m_orientation);
            return;
        }
        m_sequenceTime += dt;
        TransitionStep(dt);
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

float WatchCam::TransitionProgress(float remaining, float seconds)
{
    const float u = seconds <= 0.0f ? 1.0f : MathUtil::Clamp(1.0f - remaining / seconds, 0.0f, 1.0f);
    return std::sin(Ogre::Math::HALF_PI * u * u);
}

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

void WatchCam::PlaySequence(WatchCamSequence* sequence)
{
    if (!sequence || sequence->GetNumTransitions() == 0)
    {
        GAME_ASSERT_FAIL();
        LogErr("WatchCam::PlaySequence: " + std::string(sequence ? sequence->name : "(none)") +
               " has no camera transitions");
        return;
    }
    if (m_sequence)
        ForgetCharacters(true);
    m_sequence = sequence;
    m_sequenceTime = 0.0f;
    m_transitionIndex = 0;
    m_soundIndex = 0;
    m_transitionRemaining = -1.0f;
    for (WatchCamCharacter& character : sequence->character)
    {
        character.ResetRunState();
        CameraTarget target;
        if (!FindCharacter(character, target))
        {
            GAME_ASSERT_FAIL();
            LogErr("WatchCam::PlaySequence: no person \"" + character.name + "\" in the scene for " +
                   sequence->name);
            continue;
        }
        if (target.entity)
        {
            character.SaveAnimationState(target.entity);
            character.DisableAllAnimations(target.entity);
        }
    }
}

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
    m_transitionRemaining = m_transitionSeconds = transition->seconds_transition;
    m_distanceStart = node->getPosition().z;
    m_distanceEnd = transition->distance;
    m_aimStart = node->getOrientation();
    m_aimEnd = transition->aim;
    m_rotationStart = pivot->getOrientation();
    m_rotationEnd = transition->rotation;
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
    if (m_transitionRemaining == -1.0f)
    {
        GAME_ASSERT(m_transitionIndex == 0);
        StartTransition(m_transitionIndex);
    }
    if (m_transitionRemaining >= 0.0f)
    {
        m_transitionRemaining -= dt;
        const WatchCamTransition* transition = m_sequence->GetTransition(m_transitionIndex);
        if (transition && !transition->pause_only)
        {
            const float s = TransitionProgress(m_transitionRemaining, m_transitionSeconds);
            node->setOrientation(Ogre::Quaternion::Slerp(s, m_aimStart, m_aimEnd, true));
            pivot->setOrientation(Ogre::Quaternion::Slerp(s, m_rotationStart, m_rotationEnd, true));
            node->setPosition(0.0f, 0.0f, m_distanceStart + (m_distanceEnd - m_distanceStart) * s);
        }
    }
    if (m_transitionRemaining < 0.0f)
    {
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
        if (restoreAnimations && FindCharacter(character, target) && target.entity &&
            character.HasKeptAnimationState())
            character.RestoreAnimationState(target.entity);
        character.ResetRunState();
    }
}

void WatchCam::EndSequence()
{
    ForgetCharacters(true);
    m_sequence = nullptr;
    m_sequenceTime = 0.0f;
    m_transitionIndex = 0;
    m_orientation = CameraOperator::GetCameraLocalOrientation();
}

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
    const WatchCamCharacterMovement& move = character.movement[character.m_movementIndex];
    if (move.time_begin > m_sequenceTime)
        return;
    const float elapsed = m_sequenceTime - move.time_begin;
    bool done = true;

    if (move.position_move_to_end != Ogre::Vector3::ZERO)
    {
        const float u =
            move.seconds_move_to <= 0.0f ? 1.0f : MathUtil::Clamp(elapsed / move.seconds_move_to, 0.0f, 1.0f);
        const Ogre::Vector3 position =
            u >= 1.0f ? move.position_move_to_end
                      : move.position_move_to_start * (1.0f - u) + move.position_move_to_end * u;
        done = u >= 1.0f;
        world->PlaceObject(target.mid, position);
    }

    if (move.direction_turn_to_end != Ogre::Vector3::ZERO)
    {
        const float v = MathUtil::Clamp(elapsed / move.seconds_turn_to, 0.0f, 1.0f);
        if (move.seconds_turn_to > 0.0f && v < 1.0f)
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
        Ogre::AnimationState* state =
            target.entity && target.entity->hasAnimationState(move.animation)
                ? target.entity->getAnimationState(move.animation)
                : nullptr;
        if (!state)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        if (!state->getEnabled())
        {
            state->setEnabled(true);
            state->setLoop(move.loop_until_movement_done);
            state->setWeight(0.0f);
            state->setTimePosition(0.0f);
            finished = false;
        }
        else if ((move.loop_until_movement_done && done) ||
                 (!move.loop_until_movement_done && !move.hold_anim_at_end &&
                  state->getTimePosition() >= state->getLength()))
        {
            const float weight = std::max(state->getWeight() - dt / kFadeSeconds, 0.0f);
            state->setWeight(weight);
            if (weight <= 0.0f)
            {
                state->setEnabled(false);
                state->setTimePosition(0.0f);
            }
            else
            {
                finished = false;
            }
        }
        else
        {
            state->addTime(dt * move.animation_speed);
            const float holdAt = state->getLength() - 0.01f;
            if (move.hold_anim_at_end && state->getTimePosition() >= holdAt)
                state->setTimePosition(holdAt);
            state->setWeight(std::min(state->getWeight() + dt / kFadeSeconds, 1.0f));
            finished = move.hold_anim_at_end && state->getTimePosition() >= holdAt;
        }
    }

    if (done && finished)
        ++character.m_movementIndex;
}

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
