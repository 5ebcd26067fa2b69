/*
 * Runs a decor eye that alternates between turning its head and scanning with two particle beams.
 * Each update first decides whether the state flips, then turns the head if it isn't scanning, and
 * last puts the beams where the bones now are. The angles outlive a visit to the scene, while the
 * bones, beams and nodes are found or made anew on entering and dropped on leaving.
 */
#include "world/MedicalEye.h"

#include <cmath>

#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>

#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "sound/SoundSystem.h"
#include "world/Scene.h"

namespace
{
// An angle brought into [0, 360).
float Wrap(float degrees)
{
    // The remainder keeps the sign of its input, so -15 stays -15 here and becomes 345 below.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which must count as 0.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// Odd or even, as the game's random generator gives.
bool RandomOdd()
{
    return MathUtil::RandomInt(0, 32767) % 2 == 1;
}
}

MedicalEye::MedicalEye()
{
    m_update = true;
}

MedicalEye::~MedicalEye() = default;

std::string MedicalEye::GetBeamName(int index) const
{
    // Each eye's own names, so that a room may hold more than one.
    return "MedicalEyeBeam" + std::to_string(index + 1) + " #" + std::to_string(m_id);
}

// Asks for a node whatever forceNode says. The bones are found before the beams are made, and
// neither is tried if the base class made no entity.
void MedicalEye::AddToScene(Scene* scene, bool forceNode)
{
    // The beams hang on the eye's own node.
    Decor::AddToScene(scene, true);
    if (!m_entity)
        return;
    FindBones();
    CreateBeams(scene);
}

void MedicalEye::FindBones()
{
    // Bones still set from an earlier visit count as an error here, so RemoveFromScene has to
    // clear them.
    if (m_horizontalBone || m_verticalBone || !m_entity || !m_entity->hasSkeleton())
    {
        GAME_ASSERT_FAIL();
        LogErr("MedicalEye " + m_mesh + ": no skeleton to turn", 2);
        return;
    }
    Ogre::SkeletonInstance* skeleton = m_entity->getSkeleton();
    if (!skeleton->hasBone("Horizontal_Rot") || !skeleton->hasBone("Vertical_Rot"))
    {
        GAME_ASSERT_FAIL();
        LogErr("MedicalEye " + m_mesh + ": the skeleton lacks the bone Horizontal_Rot or Vertical_Rot", 2);
        return;
    }
    m_horizontalBone = skeleton->getBone("Horizontal_Rot");
    m_verticalBone = skeleton->getBone("Vertical_Rot");
    m_horizontalBone->setManuallyControlled(true);
    m_verticalBone->setManuallyControlled(true);
    // The rest pose is kept because each later angle is applied to it afresh.
    m_horizontalRest = m_horizontalBone->getOrientation();
    m_verticalRest = m_verticalBone->getOrientation();
    // The head takes up the pose it had when the scene was left.
    SetHorizontalAngle(m_horizontalAngle);
    SetVerticalAngle(m_verticalAngle);
}

void MedicalEye::CreateBeams(Scene* scene)
{
    if (!scene || !m_sceneNode || m_beam1 || m_beam2)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_beam1Node = m_sceneNode->createChildSceneNode();
    m_beam2Node = m_sceneNode->createChildSceneNode();
    m_beam1 = scene->Graph().CreateParticleSystem(GetBeamName(0), kBeamTemplate, m_beam1Node, true, 0.0f);
    m_beam2 = scene->Graph().CreateParticleSystem(GetBeamName(1), kBeamTemplate, m_beam2Node, true, 0.0f);
    GAME_ASSERT(m_beam1 && m_beam2);
}

void MedicalEye::RemoveFromScene(Scene* scene, bool cleared, bool forceDestroy)
{
    // The sound plays on the first beam's node, so it stops before that node is destroyed.
    if (m_soundId != 0)
        SoundSystem::Get()->StopSound3D(m_soundId, 0.0f);
    m_soundId = 0;
    // If the scene was already cleared, the beams and nodes are not destroyed here; their pointers
    // are only dropped below.
    if (scene && !cleared)
    {
        for (particles::ParticleEffect* beam : {m_beam1, m_beam2})
            if (beam)
                scene->Graph().DestroyParticleSystem(beam);
        for (Ogre::SceneNode* node : {m_beam1Node, m_beam2Node})
            if (node)
                node->getCreator()->destroySceneNode(node);
    }
    // The beam nodes are children of the eye's own node, so they go before the base class takes
    // the eye out.
    Decor::RemoveFromScene(scene, cleared, forceDestroy);
    m_horizontalBone = nullptr;
    m_verticalBone = nullptr;
    m_beam1 = nullptr;
    m_beam2 = nullptr;
    m_beam1Node = nullptr;
    m_beam2Node = nullptr;
}

void MedicalEye::OnTriggerEnter(Mobile*, const ActorUserData*)
{
    SceneInPlay();
}

void MedicalEye::OnTriggerLeave(Mobile*, const ActorUserData*)
{
    SceneInPlay();
}

void MedicalEye::CreateTrigger(Scene* scene)
{
    CreateNearbyTrigger(scene, kTriggerRadius);
}

void MedicalEye::Update(float dt)
{
    if (CheckStateChange())
    {
        SetBeamsEmitting(m_scanning);
        if (m_scanning)
            PlayShutdownSound();
        else
            PlayMotorSound();
    }
    if (!m_scanning)
        Turn(dt);
    PlaceBeams();
}

// Flips between scanning and turning and returns true only on the update that flips. A scan ends
// by time, a turn by reaching its target.
bool MedicalEye::CheckStateChange()
{
    const float now = TimeSystem::Get()->GetGameTime();
    if (m_scanning && now < m_timeNextTurn)
        return false;
    // The exact comparison works because StepToward returns the target itself on the last step.
    if (!m_scanning && (m_horizontalAngle != m_horizontalTarget || m_verticalAngle != kScanTilt))
        return false;
    m_scanning = !m_scanning;
    if (m_scanning)
    {
        // The scan lasts between 2 and 3.2 seconds of game time.
        m_timeNextTurn = now + 2.0f + 1.2f * MathUtil::Random01();
        return true;
    }
    // The swing is 120 to 180 degrees either way: from 300, a swing of +150 gives 450, wrapped to
    // 90.
    const float swing = 120.0f + 60.0f * MathUtil::Random01();
    m_horizontalTarget = Wrap(m_horizontalAngle + (RandomOdd() ? swing : -swing));
    // The head tilts to 25 or 345 degrees during the turn, the latter being -15 wrapped.
    m_verticalTarget = Wrap(RandomOdd() ? 25.0f : -15.0f);
    return true;
}

// The shortest signed way from angle to target, above -180 and up to 180: from 350 to 10 the
// remainder is -340, which becomes 20.
float MedicalEye::AngleDifference(float angle, float target)
{
    float difference = std::fmod(target - angle, 360.0f);
    if (difference <= -180.0f)
        difference += 360.0f;
    else if (difference > 180.0f)
        difference -= 360.0f;
    return difference;
}

float MedicalEye::StepToward(float angle, float target, float maxStep)
{
    const float difference = AngleDifference(angle, target);
    if (std::abs(difference) <= maxStep)
        return target;
    // The result may leave the range 0 to 360: a step of 5 from 358 towards 10 gives 363, which
    // the setters wrap to 3.
    return angle + (difference > 0.0f ? maxStep : -maxStep);
}

void MedicalEye::Turn(float dt)
{
    if (m_horizontalAngle != m_horizontalTarget)
        SetHorizontalAngle(StepToward(m_horizontalAngle, m_horizontalTarget, kHorizontalSpeed * dt));
    if (m_verticalAngle != m_verticalTarget)
        SetVerticalAngle(StepToward(m_verticalAngle, m_verticalTarget, kVerticalSpeed * dt));
    // Once the head faces its target it tilts back to the scanning pose, which CheckStateChange
    // waits for.
    if (m_horizontalAngle == m_horizontalTarget)
        m_verticalTarget = kScanTilt;
}

void MedicalEye::SetHorizontalAngle(float degrees)
{
    m_horizontalAngle = Wrap(degrees);
    if (!m_horizontalBone)
        return;
    // Starting from the rest pose keeps the turns of successive frames from adding up.
    m_horizontalBone->setOrientation(m_horizontalRest);
    m_horizontalBone->rotate(Ogre::Vector3::UNIT_Y, Ogre::Degree(m_horizontalAngle), Ogre::Node::TS_WORLD);
}

void MedicalEye::SetVerticalAngle(float degrees)
{
    m_verticalAngle = Wrap(degrees);
    if (!m_verticalBone)
        return;
    m_verticalBone->setOrientation(m_verticalRest);
    m_verticalBone->rotate(Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Degree(m_verticalAngle), Ogre::Node::TS_LOCAL);
}

void MedicalEye::PlaceBeams()
{
    if (!m_verticalBone || !m_horizontalBone || !m_beam1Node || !m_beam2Node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::Quaternion yaw(Ogre::Degree(m_horizontalAngle), Ogre::Vector3::UNIT_Y);
    const Ogre::Vector3 tiltAxis = m_horizontalBone->getOrientation() * Ogre::Vector3::UNIT_X;
    auto place = [&](Ogre::SceneNode* node, const Ogre::Vector3& offset, float tilt) {
        // A bone's derived pose is relative to the skeleton, so it can serve as a local position
        // under the eye's node. The offset turns with the head.
        node->setPosition(m_verticalBone->_getDerivedOrientation() * offset + m_verticalBone->_getDerivedPosition());
        // The tilt is applied first and the head's yaw after it.
        node->setOrientation(yaw * Ogre::Quaternion(Ogre::Degree(tilt), tiltAxis));
    };
    place(m_beam1Node, m_beam1Offset, m_beam1Tilt);
    place(m_beam2Node, m_beam2Offset, m_beam2Tilt);
}

void MedicalEye::SetBeamsEmitting(bool emitting)
{
    // Stopping only ends the emission: the live particles die out on their
    // own and the beams stay for the next scan.
    for (particles::ParticleEffect* beam : {m_beam1, m_beam2})
        if (beam)
        {
            if (emitting)
                beam->Start();
            else
                beam->GetSystem()->setEmitting(false);
        }
}

void MedicalEye::PlayMotorSound()
{
    PlayEyeSound(kMotorSound);
}

void MedicalEye::PlayShutdownSound()
{
    PlayEyeSound(kShutdownSound);
}

// The eye holds one sound at a time, so the previous one is stopped before the next begins. An id
// of 0 means there is nothing to stop.
void MedicalEye::PlayEyeSound(const std::string& file)
{
    SoundSystem* sound = SoundSystem::Get();
    if (m_soundId != 0)
        sound->StopSound3D(m_soundId, 0.25f);
    // A sound system with sound switched off plays nothing and answers 0.
    m_soundId = m_beam1Node ? sound->PlaySound3D(file, m_beam1Node, Ogre::Vector3::ZERO, 3.0f, 0.5f, 0.7f, true,
                                                 SoundSystem::Group3D, -1.0f, -1.0f)
                            : 0;
}
