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

    // Moves the camera over the seconds from where it stands to that
    // distance and orientation on its node, and turns the node to its
    // orientation, easing in; a sequence that plays keeps the camera.
    void StartMove(const Ogre::Quaternion& nodeOrientation, float seconds, float distance,
                   const Ogre::Quaternion& cameraOrientation);
    bool IsMoving() const { return m_move.remaining >= 0.0f; }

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
    // A timed move of the camera's distance and orientation on its node and
    // of the node's orientation; remaining is -1 when none runs.
    struct CameraMove
    {
        void Begin(const Ogre::SceneNode& camera, const Ogre::SceneNode& node, float seconds, float distance,
                   const Ogre::Quaternion& aim, const Ogre::Quaternion& rotation);
        // Places the camera and its node where the move has got to.
        void Place(Ogre::SceneNode& camera, Ogre::SceneNode& node) const;

        float remaining = -1.0f;
        float seconds = 0.0f;
        float distanceStart = 0.0f;
        float distanceEnd = 0.0f;
        Ogre::Quaternion aimStart = Ogre::Quaternion::IDENTITY;
        Ogre::Quaternion aimEnd = Ogre::Quaternion::IDENTITY;
        Ogre::Quaternion rotationStart = Ogre::Quaternion::IDENTITY;
        Ogre::Quaternion rotationEnd = Ogre::Quaternion::IDENTITY;
    };

    void MoveStep(float dt);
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
    // The sequence's current transition, and a move asked for on its own.
    CameraMove m_transition;
    CameraMove m_move;
    WatchCamSequence* m_sequence = nullptr;
    float m_sequenceTime = 0.0f;
    int m_transitionIndex = 0;
    int m_soundIndex = 0;
};
