#pragma once
// A body in a world: static, kinematic or dynamic, with one or more shapes.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace physics
{
class World;
class CharacterController;

class Actor
{
public:
    ~Actor();
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    World& GetWorld() const { return *m_world; }
    uint64_t Id() const { return m_id; }
    ActorType Type() const { return m_type; }
    bool IsStatic() const { return m_type == ActorType::Static; }
    bool IsKinematic() const { return m_type == ActorType::Kinematic; }
    bool IsDynamic() const { return m_type == ActorType::Dynamic; }

    const std::vector<Shape*>& Shapes() const { return m_shapeList; }

    // The caller's record; the world never looks at it.
    void* UserData() const { return m_userData; }
    void SetUserData(void* data) { m_userData = data; }

    // The character controller this actor belongs to, if any.
    CharacterController* Controller() const { return m_controller; }

    // Pose of the actor's frame (the frame its shapes' local poses refer to).
    Pose GlobalPose() const;
    Vec3 Position() const { return GlobalPose().position; }
    Quat Orientation() const { return GlobalPose().orientation; }
    // Teleports: no velocity results from it.
    void SetGlobalPose(const Pose& pose);
    void SetPosition(const Vec3& position);
    void SetOrientation(const Quat& orientation);

    // Kinematic actors only (false otherwise): the actor is at the target at
    // once for queries, and the next step moves it there with the matching
    // velocity, so that it pushes dynamic actors in its way.
    bool MoveTo(const Pose& pose);
    bool MovePosition(const Vec3& position);
    bool MoveOrientation(const Quat& orientation);

    // Velocities of the centre of mass, in world axes. Dynamic actors can be
    // set; a kinematic actor reports the velocity of its last move.
    Vec3 LinearVelocity() const;
    Vec3 AngularVelocity() const;
    void SetLinearVelocity(const Vec3& v);
    void SetAngularVelocity(const Vec3& w);

    float Mass() const { return m_mass; }
    // Centre of mass in the actor frame. Dynamic actors find it from their
    // shapes' volumes and densities; it can be placed elsewhere (dynamic
    // actors only; the inertia is kept as it was).
    Vec3 CentreOfMassLocalPosition() const { return m_massFrame.position; }
    bool SetCentreOfMassLocalPosition(const Vec3& position);
    float LinearDamping() const { return m_linearDamping; }
    float AngularDamping() const { return m_angularDamping; }
    void SetLinearDamping(float damping);
    void SetAngularDamping(float damping);

    // ActorFlag bits.
    uint32_t Flags() const { return m_flags; }
    void RaiseFlags(uint32_t flags);
    void ClearFlags(uint32_t flags);
    bool HasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }

    // Turns a dynamic actor kinematic and back (false for static actors and
    // for kinematic actors that were not made dynamic).
    bool SetKinematic(bool kinematic);

    bool IsSleeping() const;
    void WakeUp();

    // ContactEvent bits this actor asks for; a pair reports an event when
    // either of its actors asks for it.
    uint32_t ContactReportFlags() const { return m_contactReportFlags; }
    void SetContactReportFlags(uint32_t flags) { m_contactReportFlags = flags; }

    // Union of the shapes' world bounds.
    Bounds WorldBounds() const;
    // True when any shape of the actor overlaps the volume.
    bool OverlapsSphere(const Vec3& centre, float radius) const;
    bool OverlapsBox(const Vec3& centre, const Vec3& halfExtents, const Quat& orientation = Quat()) const;

    // True between a release asked for during report delivery and the end of
    // that delivery.
    bool IsReleasePending() const { return m_releasePending; }

private:
    friend class World;
    friend class Shape;
    friend class CharacterController;
    Actor() = default;

    World* m_world = nullptr;
    uint64_t m_id = 0;
    ActorType m_type = ActorType::Static;
    bool m_bornDynamic = false;
    std::vector<std::unique_ptr<Shape>> m_shapes;
    std::vector<Shape*> m_shapeList;
    std::vector<Shape*> m_solidShapes;
    void* m_userData = nullptr;
    CharacterController* m_controller = nullptr;
    uint32_t m_flags = 0;
    uint32_t m_contactReportFlags = 0;
    float m_mass = 0.0f;
    Vec3 m_localInertia;
    float m_linearDamping = 0.0f;
    float m_angularDamping = 0.0f;
    Pose m_massFrame;                          // centre-of-mass frame in the actor frame
    Pose m_staticPose;                         // the pose of an actor without a body
    btRigidBody* m_body = nullptr;             // owned; null for a static actor of triggers only
    btCollisionShape* m_bodyShape = nullptr;   // the body's shape (a shape's, or one below)
    btCompoundShape* m_compound = nullptr;     // owned when the body needs one
    btCollisionShape* m_emptyShape = nullptr;  // owned when the body has no solid shape
    bool m_releasePending = false;
    bool m_filterDirty = false;
    uint64_t m_appliedFilterKey = 0;
};
}
