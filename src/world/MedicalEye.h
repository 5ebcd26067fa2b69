#pragma once
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "world/Decor.h"

namespace Ogre
{
class Bone;
}
namespace particles
{
class ParticleEffect;
}

// A medical scanner head that keeps looking around: it holds still and
// shines two beams for a few seconds, then swings its head to a new random
// direction with a motor sound, and so on. Its mesh has the bones
// "Horizontal_Rot" (yaw) and "Vertical_Rot" (tilt).
class MedicalEye : public Decor
{
public:
    // Degrees per second.
    static constexpr float kHorizontalSpeed = 45.0f;
    static constexpr float kVerticalSpeed = 20.0f;
    // The tilt at which the head scans.
    static constexpr float kScanTilt = 5.0f;
    static constexpr float kTriggerRadius = 5.0f;
    static inline const std::string kMotorSound = "station/OscillationMotor MET02_83_2.ogg";
    static inline const std::string kShutdownSound = "station/MachineShutdown MET02_75_3b.ogg";
    static inline const std::string kBeamTemplate = "MedicalEyeBeam";

    MedicalEye();
    ~MedicalEye() override;

    void AddToScene(Scene* scene, bool forceNode) override;
    void RemoveFromScene(Scene* scene, bool cleared, bool forceDestroy) override;
    void Update(float dt) override;
    void OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData) override;
    void OnTriggerLeave(Mobile* mobile, const ActorUserData* triggerData) override;
    void CreateTrigger(Scene* scene) override;

    void FindBones();
    void CreateBeams(Scene* scene);
    // Flips between scanning and turning when the time has come; true when
    // it flipped.
    bool CheckStateChange();
    // Swings the head toward its targets by at most a frame's speed.
    void Turn(float dt);
    void PlaceBeams();
    void SetHorizontalAngle(float degrees);
    void SetVerticalAngle(float degrees);
    // The shortest signed turn from angle to target, in (-180, 180].
    static float AngleDifference(float angle, float target);

    bool IsScanning() const { return m_scanning; }
    float GetTimeNextTurn() const { return m_timeNextTurn; }
    float GetHorizontalAngle() const { return m_horizontalAngle; }
    float GetHorizontalTarget() const { return m_horizontalTarget; }
    float GetVerticalAngle() const { return m_verticalAngle; }
    float GetVerticalTarget() const { return m_verticalTarget; }
    particles::ParticleEffect* GetBeam(int index) const { return index == 0 ? m_beam1 : m_beam2; }
    Ogre::SceneNode* GetBeamNode(int index) const { return index == 0 ? m_beam1Node : m_beam2Node; }
    Ogre::Bone* GetHorizontalBone() const { return m_horizontalBone; }
    Ogre::Bone* GetVerticalBone() const { return m_verticalBone; }
    int GetEyeSoundId() const { return m_soundId; }
    // The eye's own beam names.
    std::string GetBeamName(int index) const;

private:
    void PlayMotorSound();
    void PlayShutdownSound();
    void PlayEyeSound(const std::string& file);
    void SetBeamsEmitting(bool emitting);
    // One axis of Turn: the new angle, which lands on the target once it is
    // within the step.
    static float StepToward(float angle, float target, float maxStep);

    bool m_scanning = true;
    float m_timeNextTurn = -1.0f;
    Ogre::Bone* m_horizontalBone = nullptr;
    Ogre::Bone* m_verticalBone = nullptr;
    Ogre::Quaternion m_horizontalRest = Ogre::Quaternion::IDENTITY;
    Ogre::Quaternion m_verticalRest = Ogre::Quaternion::IDENTITY;
    float m_horizontalAngle = 0.0f;
    float m_horizontalTarget = 0.0f;
    float m_verticalAngle = 0.0f;
    float m_verticalTarget = 0.0f;
    particles::ParticleEffect* m_beam1 = nullptr;
    Ogre::SceneNode* m_beam1Node = nullptr;
    particles::ParticleEffect* m_beam2 = nullptr;
    Ogre::SceneNode* m_beam2Node = nullptr;
    Ogre::Vector3 m_beam1Offset = Ogre::Vector3(2.25f, 0.0f, 2.1f);
    float m_beam1Tilt = 20.0f;
    Ogre::Vector3 m_beam2Offset = Ogre::Vector3(1.3f, 0.0f, 1.4f);
    float m_beam2Tilt = 60.0f;
    int m_soundId = 0;
};
