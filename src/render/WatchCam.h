#pragma once
#include <string>

#include <OgreQuaternion.h>

#include "render/CameraOperator.h"

class WatchCamSequence;
class WatchCamCharacter;
class WatchCamCharacterMovement;

// Looks at a chosen object from a pivot node hanging on the object's node,
// and plays camera sequences: camera moves, characters acting and sounds.
class WatchCam : public CameraOperator
{
public:
    ~WatchCam() override;

    int GetType() const override { return CameraOperator_Watch; }
    void CreateSceneNode(CameraWorld* scene) override;
    void Tick(float dt) override;
    void OnCameraDestroyed() override {}
    float GetNearClipDistance() const override;
    float GetFarClipDistance() const override;
    void AttachTo(MID mid, const Ogre::Vector3& offset) override;
    void SetTarget(MID mid) override;

    void SetOrientation(const Ogre::Quaternion& orientation);
    void RotateCamera(const Ogre::Quaternion& rotation);
    Ogre::Quaternion GetCameraLocalOrientation() const;
    void StopInheritingOrientation();
    void DetachMode(MID lookAtMID);

    void PlaySequence(WatchCamSequence* sequence);
    bool IsPlayingSequence() const { return m_sequence != nullptr; }
    float GetSequenceTime() const { return m_sequenceTime; }
    int GetTransitionIndex() const { return m_sequence ? m_transitionIndex : 0; }
    // The camera's placement as one transition record, for authoring.
    std::string DescribeTransition() const;

    // How far along its way a transition is: sin(pi/2 * u^2) of the elapsed
    // fraction u; 1 for a transition without length.
    static float TransitionProgress(float remaining, float seconds);
    // Whether a footstep at footstepTime sounds while an animation of that
    // length moves from previous to current within dt (also across the wrap
    // of a loop).
    static bool FootstepPassed(float footstepTime, float previous, float current, float length, float dt);

private:
    // The character's person in the current scene; false when there is none.
    bool FindCharacter(const WatchCamCharacter& character, CameraTarget& target) const;
    void StartTransition(int index);
    void TransitionStep(float dt);
    void EndSequence();
    void SoundStep();
    void CharacterStep(WatchCamCharacter& character, float dt);
    void ForgetCharacters(bool restoreAnimations);
    void IdleStep(WatchCamCharacter& character, Ogre::Entity* entity, float dt);
    // A straight or path point, on the ground when the step asks for it.
    Ogre::Vector3 GroundPoint(const WatchCamCharacterMovement& move, const CameraTarget& target,
                              const Ogre::Vector3& point, float dt) const;
    // Moves the character along its path; false while the path runs.
    bool SplineStep(WatchCamCharacter& character, const WatchCamCharacterMovement& move, const CameraTarget& target,
                    float elapsed, float dt);
    void DestroySpline(WatchCamCharacter& character);
    // Works the movement's animation; false while it has not finished.
    bool AnimationStep(const WatchCamCharacterMovement& move, const CameraTarget& target, bool done, float dt,
                       bool& failed);

    Ogre::Quaternion m_orientation = Ogre::Quaternion::IDENTITY;
    float m_transitionRemaining = -1.0f;
    float m_transitionSeconds = 0.0f;
    float m_distanceStart = 0.0f;
    float m_distanceEnd = 0.0f;
    Ogre::Quaternion m_aimStart = Ogre::Quaternion::IDENTITY;
    Ogre::Quaternion m_aimEnd = Ogre::Quaternion::IDENTITY;
    Ogre::Quaternion m_rotationStart = Ogre::Quaternion::IDENTITY;
    Ogre::Quaternion m_rotationEnd = Ogre::Quaternion::IDENTITY;
    WatchCamSequence* m_sequence = nullptr;
    float m_sequenceTime = 0.0f;
    int m_transitionIndex = 0;
    int m_soundIndex = 0;
};
