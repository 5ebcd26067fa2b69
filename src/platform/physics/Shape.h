#pragma once
// One collision shape of an actor.
#include <cstdint>
#include <memory>

#include "platform/physics/PhysicsTypes.h"

class btCollisionShape;
class btCollisionObject;

namespace physics
{
class World;

class Shape
{
public:
    ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    Actor& GetActor() const { return *m_actor; }
    uint64_t Id() const { return m_id; }
    ShapeType Type() const { return m_type; }

    const Pose& LocalPose() const { return m_localPose; }
    Pose GlobalPose() const;
    Bounds WorldBounds() const;

    float Radius() const { return m_radius; }
    float Height() const { return m_height; }
    const Vec3& HalfExtents() const { return m_halfExtents; }
    const TriangleMesh* Mesh() const { return m_mesh.get(); }

    // Collision group 0..31; out-of-range groups are refused.
    uint32_t Group() const { return m_group; }
    bool SetGroup(uint32_t group);
    const GroupsMask& GetGroupsMask() const { return m_groupsMask; }
    void SetGroupsMask(const GroupsMask& mask);

    // ShapeFlag bits. The trigger bits are fixed when the shape is made: a
    // trigger stays a trigger (only its enter/leave/stay choice can change)
    // and a solid shape stays solid.
    uint32_t Flags() const { return m_flags; }
    void SetFlags(uint32_t flags);
    void RaiseFlags(uint32_t flags) { SetFlags(m_flags | flags); }
    void ClearFlags(uint32_t flags) { SetFlags(m_flags & ~flags); }
    bool IsTrigger() const { return (m_flags & ShapeFlag::Trigger) != 0; }

    int MaterialIndex() const { return m_material; }
    void SetMaterialIndex(int material);

    void* UserData() const { return m_userData; }
    void SetUserData(void* data) { m_userData = data; }

private:
    friend class World;
    friend class Actor;
    Shape() = default;

    Actor* m_actor = nullptr;
    uint64_t m_id = 0;
    ShapeType m_type = ShapeType::Box;
    Pose m_localPose;
    float m_radius = 0.0f;
    float m_height = 0.0f;
    Vec3 m_halfExtents;
    std::shared_ptr<const TriangleMesh> m_mesh;
    float m_density = 0.0f;
    int m_material = 0;
    uint32_t m_group = 0;
    GroupsMask m_groupsMask;
    uint32_t m_flags = 0;
    void* m_userData = nullptr;

    btCollisionShape* m_engineShape = nullptr;     // owned
    btCollisionObject* m_triggerObject = nullptr;  // owned; trigger shapes only
    int m_childIndex = -1;                         // index in the actor's compound, or -1
};
}
