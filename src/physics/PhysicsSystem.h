#pragma once
#include <list>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/Singleton.h"
#include "core/XML.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsTypes.h"

namespace physics
{
class Actor;
class Shape;
class World;
}
class CollisionHandler;
class Debris;
class Mobile;
class Person;
class Scene;
class Ship;
struct ActorUserData;

// Movement commands of persons, ships and cameras.
enum MovementDirection
{
    Movement_None = 0,
    Movement_Left = 1,
    Movement_Right = 2,
    Movement_StrafeLeft = 3,
    Movement_StrafeRight = 4,
    Movement_StrafeUp = 5,
    Movement_StrafeDown = 6,
    Movement_Up = 7,
    Movement_Down = 8,
    Movement_Clockwise = 9,
    Movement_CounterClockwise = 10,
    Movement_Forward = 11,
    Movement_Backward = 12,
    Movement_Center = 13,
    Movement_ForwardUp = 14,
};

extern const char* const MovementDirectionName[];

// Steps the physics world of the current scene and releases actors only
// between steps.
class PhysicsSystem : public XML, public Singleton<PhysicsSystem>, public physics::ControllerHitReport
{
public:
    // Groups a person's controller walks on: nonmovable objects, environment,
    // terrain and triangle meshes.
    static constexpr uint32_t kControllerActiveGroups = 0x464;
    // A fall that lasts longer than this ends with a landing sound.
    static constexpr float kLandingSoundFallSeconds = 0.5f;
    // Upward speed of a jump while its window lasts.
    static constexpr float kJumpSpeed = 150.0f;
    // Speed at which steep ground pushes a person down.
    static constexpr float kSlopeSlideSpeed = 15.0f;
    // The player stays this far above the water level unless climbing.
    static constexpr float kWaterMargin = 4.0f;

    // Longest simulation call, and the time below which a frame does not step.
    static constexpr float kMaxSubStep = 0.025f;
    static constexpr float kMinStep = 0.0001f;

    PhysicsSystem();
    ~PhysicsSystem() override;

    void Init();
    // Runs the step in sub-steps, then copies the poses back to the objects.
    void Tick(float step);
    // Changes whenever the physics may have moved objects by a jump: each
    // tick, and each object put somewhere. What is kept by where the
    // objects stand is made again when it changes.
    static uint64_t GetPlacementCount();
    // The sub-steps a step is run in.
    static std::vector<float> SplitStep(float step);

    void Simulate(float step);
    void FetchResults();
    bool IsSimulating() const { return m_simulating; }

    // The current scene's physics world, null when there is none.
    static physics::World* GetPhysicsScene();
    // Receives the contact and trigger reports of every physics world.
    CollisionHandler* GetCollisionHandler() const { return m_collisionHandler.get(); }

    // Takes the actor out of the factory's registry and releases it at the
    // next HandleDeletionList; the caller has deleted its record already.
    void QueueActorRelease(physics::Actor* actor);
    void HandleDeletionList();
    // Forgets the queued actors without releasing them (their world is gone).
    void ClearDeletionList() { m_deletionList.clear(); }
    size_t GetDeletionListSize() const { return m_deletionList.size(); }

    bool IsQueuedForRelease(const physics::Actor* actor) const;
    static ActorUserData* GetActorUserData(const physics::Actor* actor);
    // Spins a debris piece's actor.
    void SetDebrisAngularVelocity(Debris* debris, const Ogre::Vector3& velocity);

    // The folder of physics files put in front of a file name.
    static std::string ApplyPhysicsFolder(const std::string& name);

    float GetSlopeSlideSpeed() const { return m_slopeSlideSpeed; }
    void SetSlopeSlideSpeed(float speed) { m_slopeSlideSpeed = speed; }
    float GetSlopeWalkSpeed() const { return m_slopeWalkSpeed; }
    void SetSlopeWalkSpeed(float speed) { m_slopeWalkSpeed = speed; }

    // Character controllers.
    uint32_t MoveController(physics::CharacterController* controller, physics::World* world,
                            const Ogre::Vector3& displacement, float dt);
    physics::Shape* GetControllerCapsule(const Person* person, bool quiet) const;
    // What a person's controller touched: static props marked as obstacles
    // become the person's last obstacle contact.
    void OnShapeHit(const physics::ControllerShapeHit& hit) override;

    // Walking persons.
    void ApplyPersonMovement(Person* person, int direction, float amount, float scale, bool run);
    void MovePersonController(Person* person, float step);
    bool IsFalling(const Person* person) const;
    // How fast a walking animation plays for the person's speed along its
    // path: slower uphill (the slope speed factor).
    float GetMovementAnimationFactor(const Person* person, int actionType) const;
    void StartFalling(Person* person);
    void Land(Person* person);
    float GetFallSpeed(const Person* person, float gravity) const;
    float GetSlopeSpeedFactor(const Person* person, int movementKind) const;
    bool SweepControllerCapsule(const physics::Shape* capsule, const Ogre::Vector3& motion,
                                physics::SweepHit& hit) const;
    Ogre::Vector3 GetSlideDirection(const Ogre::Vector3& motion, const physics::Shape* capsule,
                                    const physics::SweepHit& hit) const;
    void ApplySlopeSlide(Person* person, Ogre::Vector3& d, float t);
    void ApplySlopeWalking(Person* person, Ogre::Vector3& d, float t);
    void SlideAlongObstacles(Person* person, Ogre::Vector3& d);

    // Poses of objects: through the actor, the second actor and a person's
    // controller while in the current scene, else the stored fields.
    void SetMobilePosition(const Ogre::Vector3& position, Mobile* mobile);
    void SetMobileOrientation(Mobile* mobile, const Ogre::Quaternion& orientation);
    void SetMobilePositionAndOrientation(Mobile* mobile, const Ogre::Vector3& position,
                                         const Ogre::Quaternion& orientation);
    void RotateMobile(Mobile* mobile, const Ogre::Quaternion& q);
    void TurnMobileTowards(const Ogre::Quaternion& target, Mobile* mobile, float fraction);
    void SyncControlledMobileActor();
    // The developer switch that stops the simulation (the console's
    // "physics off"): while set, the step moves nothing.
    bool IsPhysicsDisabled() const { return m_physicsDisabled; }
    void SetPhysicsDisabled(bool disabled) { m_physicsDisabled = disabled; }

    // Velocities.
    void SetMobileLinearVelocity(const Ogre::Vector3& velocity, Mobile* mobile);
    void SetMobileAngularVelocity(const Ogre::Vector3& velocity, Mobile* mobile);
    // Ship and object flight as actor velocities.
    void UpdateMobileMotion(Mobile* mobile);
    // The bounce of a ship off another object (or none) at a contact point.
    void StartRebound(Ship* ship, Mobile* other, const Ogre::Vector3& contactPoint);
    float GetReboundSpeedFactor() const { return m_reboundSpeedFactor; }
    void SetReboundSpeedFactor(float factor) { m_reboundSpeedFactor = factor; }
    float GetReboundSpinFactor() const { return m_reboundSpinFactor; }
    void SetReboundSpinFactor(float factor) { m_reboundSpinFactor = factor; }

    // Collision switches, groups and masks.
    void DisableMobileCollision(Mobile* mobile);
    void EnableMobileCollision(Mobile* mobile, bool enable);
    // Clears (true) or raises (false) the disable-collision flag of an actor
    // (a prop's); no actor asserts.
    static void EnableActorCollision(physics::Actor* actor, bool enable);
    void SetMobileCollisionGroup(Mobile* mobile, uint32_t group);
    static void SetActorEnvironmentGroup(physics::Actor* actor);
    // Normal mask (true) or the excluded mask (false) on every shape of the
    // object's actor and, for a person, of its extended bullet box.
    void SetMobileGroupsMask(Mobile* mobile, bool normal);
    static void EnableActorSceneQueries(physics::Actor* actor, bool enable);

    // Actor questions.
    static Ogre::Vector3 GetActorPosition(const physics::Actor* actor);
    static void SetActorPosition(physics::Actor* actor, const Ogre::Vector3& position);
    static Ogre::Vector3 GetActorLinearVelocity(const physics::Actor* actor);
    static Ogre::Vector3 GetActorAngularVelocity(const physics::Actor* actor);
    static void SetActorLinearVelocity(physics::Actor* actor, const Ogre::Vector3& velocity);
    static void SetActorAngularVelocity(physics::Actor* actor, const Ogre::Vector3& velocity);
    static bool ActorOverlapsSphere(const Ogre::Vector3& centre, const physics::Actor* actor, float radius);

    // Poses pass between the physics and Ogre as plain values.
    static Ogre::Vector3 ToOgre(const physics::Vec3& v) { return Ogre::Vector3(v.x, v.y, v.z); }
    static Ogre::Quaternion ToOgre(const physics::Quat& q) { return Ogre::Quaternion(q.w, q.x, q.y, q.z); }
    static physics::Vec3 ToPhysics(const Ogre::Vector3& v) { return physics::Vec3(v.x, v.y, v.z); }
    static physics::Quat ToPhysics(const Ogre::Quaternion& q) { return physics::Quat(q.w, q.x, q.y, q.z); }

    // Whether the player controls / the camera watches the object.
    static bool IsControlledMobile(const Mobile* mobile);
    static bool IsWatchedMobile(const Mobile* mobile);

private:
    void CopyPosesBack(physics::World& world);
    void MovePersons(float step);
    // True when the mobile stands in the current scene.
    static bool InCurrentScene(const Mobile* mobile);
    void PlayLandingSound(Person* person);

    float m_reboundSpeedFactor = 1.5f;
    float m_reboundSpinFactor = 0.02f;
    bool m_physicsDisabled = false;

    bool m_simulating = false;
    float m_slopeSlideSpeed = 0.0f;
    float m_slopeWalkSpeed = 1.0f;
    std::unique_ptr<CollisionHandler> m_collisionHandler;
    std::list<physics::Actor*> m_deletionList;
};
