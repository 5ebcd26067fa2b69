#pragma once
// A kinematic character controller with the Y axis up: a capsule or a box
// moved by collide-and-slide with convex sweeps. It does not rotate.
//
// A move runs in three passes: up (the upward part of the displacement plus
// the step offset when moving sideways), sideways (sliding along what it
// meets), then down (the downward part plus the step offset again). Surfaces
// steeper than the slope limit act as walls when walked into, and as slides
// when stood on. A move that would end on something more than the step offset
// above the foot, or higher up such a steep surface, is made again without the
// step offset, so that the obstacle acts as a wall. Edges are judged by the
// face under them, not by the rounded contact. The controller keeps
// `skinWidth` away from what it touches, and pushes itself out of overlaps at
// the start of a move. It meets the shapes of the move's active groups and
// every other controller; it ignores triggers, shapes with the disable-queries
// or disable-collision flag, and actors with the disable-collision flag.
//
// Flags of a move: CollisionSides when the sideways pass touched anything
// (walls, but also a ramp being climbed), CollisionUp when the upward part of
// the displacement was cut short, CollisionDown when the down pass touched
// ground (also while standing, as the step offset and any fall press down).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace physics
{
class World;
class CharacterController;

namespace ControllerFlag
{
enum : uint32_t
{
    CollisionSides = 1u << 0,
    CollisionUp = 1u << 1,
    CollisionDown = 1u << 2,
};
}

enum class ControllerShape
{
    Capsule,
    Box,
};

struct ControllerShapeHit
{
    CharacterController* controller = nullptr;
    Shape* shape = nullptr;
    Vec3 worldPosition;   // the touch point
    Vec3 worldNormal;     // the touched surface, facing the controller
    Vec3 direction;       // unit direction of the motion that touched it
    float length = 0.0f;  // length of that motion
};

struct ControllersHit
{
    CharacterController* controller = nullptr;
    CharacterController* other = nullptr;
};

// Told, at the end of each move, what the move touched (each shape or other
// controller once per move). Releases asked for here wait until the move is
// over.
class ControllerHitReport
{
public:
    virtual ~ControllerHitReport() = default;
    virtual void OnShapeHit(const ControllerShapeHit& hit) {}
    virtual void OnControllerHit(const ControllersHit& hit) {}
};

struct ControllerDesc
{
    ControllerShape shape = ControllerShape::Capsule;
    Vec3 position;                       // centre of the volume
    float radius = 0.5f;                 // capsule
    float height = 1.0f;                 // capsule: between the cap centres
    Vec3 halfExtents{0.5f, 1.0f, 0.5f};  // box
    float slopeLimit = 0.7071f;          // cosine of the steepest walkable slope; 0: no limit
    float stepOffset = 0.5f;             // highest step climbed without a slope
    float skinWidth = 0.1f;
    uint32_t group = 0;  // group of the controller's own actor
    GroupsMask groupsMask = GroupsMask::All();
    void* userData = nullptr;  // the controller's actor's user data
    ControllerHitReport* hitReport = nullptr;
};

class CharacterController
{
public:
    ~CharacterController();
    CharacterController(const CharacterController&) = delete;
    CharacterController& operator=(const CharacterController&) = delete;

    // Moves by the displacement against the shapes whose group bit is set in
    // activeGroups (and that pass the groups mask, when one is given) and the
    // other controllers. Stops sliding when less than minDistance is left.
    // Answers ControllerFlag bits.
    uint32_t Move(const Vec3& displacement, uint32_t activeGroups, float minDistance,
                  const GroupsMask* groupsMask = nullptr);

    // Centre of the volume.
    Vec3 Position() const { return m_position; }
    // Places the controller without collision.
    void SetPosition(const Vec3& position);
    // The lowest point of the volume.
    Vec3 FootPosition() const;

    Actor& GetActor() const { return *m_actor; }
    World& GetWorld() const { return *m_world; }
    ControllerShape Kind() const { return m_desc.shape; }
    float Radius() const { return m_desc.radius; }
    float Height() const { return m_desc.height; }
    const Vec3& HalfExtents() const { return m_desc.halfExtents; }
    float SlopeLimit() const { return m_desc.slopeLimit; }
    void SetSlopeLimit(float cosine) { m_desc.slopeLimit = cosine; }
    float StepOffset() const { return m_desc.stepOffset; }
    void SetStepOffset(float offset) { m_desc.stepOffset = offset; }
    float SkinWidth() const { return m_desc.skinWidth; }
    uint32_t LastFlags() const { return m_lastFlags; }
    void SetHitReport(ControllerHitReport* report) { m_desc.hitReport = report; }

    struct Internals;

private:
    friend class World;
    CharacterController() = default;

    World* m_world = nullptr;
    Actor* m_actor = nullptr;
    ControllerDesc m_desc;
    Vec3 m_position;
    uint32_t m_lastFlags = 0;
    Internals* m_internals = nullptr;  // owned
};
}
