#pragma once
#include <OgreVector.h>

namespace physics
{
class Actor;
}
class Mobile;
class Scene;

// An object's physical side: its physics actors, which exist only while it
// is in the current scene, what they are made with beside the look's shapes
// (scale, collision group, trigger volume), the time of its last ramming,
// and its flight and walking speeds (units per second) and turn rates
// (degrees per second). The object reads and writes the saved values with
// its field list (Mobile::Fields).
class MobileBody
{
public:
    explicit MobileBody(Mobile& owner);
    MobileBody(const MobileBody&) = delete;
    MobileBody& operator=(const MobileBody&) = delete;

    // The main physics actor and the trigger volume's actor.
    physics::Actor* GetActor() const { return m_actor; }
    void SetActor(physics::Actor* actor) { m_actor = actor; }
    physics::Actor* GetSecondActor() const { return m_secondActor; }
    void SetSecondActor(physics::Actor* actor) { m_secondActor = actor; }
    // Releases the main and the second actor when they exist.
    void ReleaseActors();

    float GetPhysicsScale() const { return m_physicsScale; }
    void SetPhysicsScale(float scale) { m_physicsScale = scale; }
    int GetCollisionGroupOverride() const { return m_collisionGroupOverride; }
    void SetCollisionGroupOverride(int group) { m_collisionGroupOverride = group; }

    // The trigger volume ("trigger_radius" or "trigger_box_size"), made as
    // the second actor.
    float GetTriggerRadius() const { return m_triggerRadius; }
    const Ogre::Vector3& GetTriggerBoxSize() const { return m_triggerBoxSize; }
    bool HasTriggerVolume() const;
    void CreateTriggerVolume(Scene* scene);

    // Game time of the last ramming damage.
    float GetTimeLastCollision() const { return m_timeLastCollision; }
    void SetTimeLastCollision(float time) { m_timeLastCollision = time; }

    float GetVelocity() const { return m_velocity; }
    void SetVelocity(float velocity) { m_velocity = velocity; }
    float GetHeading() const { return m_heading; }
    float GetPitch() const { return m_pitch; }
    float GetRoll() const { return m_roll; }
    void SetTurnRates(float heading, float pitch, float roll);
    float GetStrafeVert() const { return m_strafeVert; }
    float GetStrafeHorz() const { return m_strafeHorz; }
    void SetStrafe(float horizontal, float vertical);

private:
    friend class Mobile;

    // The speeds and turn rates first: the object holds its body inside
    // itself, and these share a cache line with where it is (Mobile).
    float m_velocity = 0.0f;
    float m_heading = 0.0f;
    float m_pitch = 0.0f;
    float m_roll = 0.0f;
    float m_strafeVert = 0.0f;
    float m_strafeHorz = 0.0f;
    Mobile& m_owner;
    physics::Actor* m_actor = nullptr;
    physics::Actor* m_secondActor = nullptr;
    Ogre::Vector3 m_triggerBoxSize = Ogre::Vector3::ZERO;
    int m_collisionGroupOverride = 0;
    float m_physicsScale = 1.0f;
    float m_timeLastCollision = -1.0f;
    float m_triggerRadius = 0.0f;
};
