#pragma once
// Plain value types of our physics layer: vectors, rotations, poses, bounds,
// collision-group masks, flags and the descriptions from which actors and
// shapes are made. Nothing here depends on the engine underneath.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace physics
{
class Actor;
class Shape;
class TriangleMesh;

struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    constexpr Vec3 operator+(const Vec3& o) const { return Vec3(x + o.x, y + o.y, z + o.z); }
    constexpr Vec3 operator-(const Vec3& o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
    constexpr Vec3 operator-() const { return Vec3(-x, -y, -z); }
    constexpr Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    constexpr Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    Vec3& operator+=(const Vec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }

    constexpr float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vec3 Cross(const Vec3& o) const { return Vec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
    constexpr float LengthSquared() const { return Dot(*this); }
    float Length() const { return std::sqrt(LengthSquared()); }
    // The unit vector in this direction; the zero vector stays zero.
    Vec3 Normalised() const
    {
        const float l = Length();
        return l > 0.0f ? *this / l : Vec3();
    }
};

inline constexpr Vec3 operator*(float s, const Vec3& v)
{
    return v * s;
}

// A rotation as a unit quaternion, stored w first.
struct Quat
{
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Quat() = default;
    constexpr Quat(float aw, float ax, float ay, float az) : w(aw), x(ax), y(ay), z(az) {}

    static Quat FromAxisAngle(const Vec3& axis, float radians)
    {
        const Vec3 a = axis.Normalised();
        const float s = std::sin(radians * 0.5f);
        return Quat(std::cos(radians * 0.5f), a.x * s, a.y * s, a.z * s);
    }

    constexpr Quat operator*(const Quat& o) const
    {
        return Quat(w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                    w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w);
    }
    constexpr Quat Conjugate() const { return Quat(w, -x, -y, -z); }
    Vec3 Rotate(const Vec3& v) const
    {
        const Vec3 u(x, y, z);
        const Vec3 t = u.Cross(v) * 2.0f;
        return v + t * w + u.Cross(t);
    }
    constexpr bool operator==(const Quat& o) const { return w == o.w && x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Quat& o) const { return !(*this == o); }
};

// A rigid placement: first rotate, then move.
struct Pose
{
    Vec3 position;
    Quat orientation;

    constexpr Pose() = default;
    constexpr Pose(const Vec3& p, const Quat& q = Quat()) : position(p), orientation(q) {}

    Vec3 Transform(const Vec3& local) const { return position + orientation.Rotate(local); }
    Pose operator*(const Pose& local) const { return Pose(Transform(local.position), orientation * local.orientation); }
    Pose Inverse() const
    {
        const Quat inv = orientation.Conjugate();
        return Pose(inv.Rotate(-position), inv);
    }
    bool IsIdentity() const { return position == Vec3() && orientation == Quat(); }
};

// An axis-aligned box; empty when min lies above max.
struct Bounds
{
    Vec3 min{1.0f, 1.0f, 1.0f};
    Vec3 max{-1.0f, -1.0f, -1.0f};

    bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void Include(const Bounds& o)
    {
        if (o.IsEmpty())
            return;
        if (IsEmpty())
        {
            *this = o;
            return;
        }
        min = Vec3(std::fmin(min.x, o.min.x), std::fmin(min.y, o.min.y), std::fmin(min.z, o.min.z));
        max = Vec3(std::fmax(max.x, o.max.x), std::fmax(max.y, o.max.y), std::fmax(max.z, o.max.z));
    }
    bool Overlaps(const Bounds& o) const
    {
        return !IsEmpty() && !o.IsEmpty() && min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y &&
               o.min.y <= max.y && min.z <= o.max.z && o.min.z <= max.z;
    }
};

// A plane n.x + d = 0; the positive side is where n.x + d >= 0.
struct Plane
{
    Vec3 normal;
    float d = 0.0f;
};

// The 32 collision groups a shape can be in.
constexpr uint32_t kGroupCount = 32;

// A 128-bit mask per shape, filtered against the other shape's mask (or a
// query's mask) with the world's filter operations.
struct GroupsMask
{
    uint32_t bits[4] = {0, 0, 0, 0};

    constexpr GroupsMask() = default;
    constexpr GroupsMask(uint32_t b0, uint32_t b1, uint32_t b2, uint32_t b3) : bits{b0, b1, b2, b3} {}
    static constexpr GroupsMask All() { return GroupsMask(~0u, ~0u, ~0u, ~0u); }
    static constexpr GroupsMask None() { return GroupsMask(); }
    constexpr bool IsZero() const { return (bits[0] | bits[1] | bits[2] | bits[3]) == 0; }
    constexpr bool operator==(const GroupsMask& o) const
    {
        return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2] && bits[3] == o.bits[3];
    }
    constexpr bool operator!=(const GroupsMask& o) const { return !(*this == o); }
};

// Operations of the groups-mask filter. Two masks A and B pass when
// ((A op0 K0) op2 (B op1 K1)) has a bit set, compared with the filter's bool.
enum class FilterOp
{
    And,
    Or,
    Xor,
    Nand,
    Nor,
    Nxor,
};

enum class ActorType
{
    Static,     // never moves by simulation; may be placed
    Kinematic,  // moved by the caller, pushes dynamic actors
    Dynamic,    // simulated
};

enum class ShapeType
{
    Sphere,
    Box,
    Capsule,       // along the shape's local Y axis
    TriangleMesh,  // static and kinematic actors only
    ConvexHull,
};

namespace ShapeFlag
{
enum : uint32_t
{
    TriggerOnEnter = 1u << 0,  // a trigger volume that reports entering shapes
    TriggerOnLeave = 1u << 1,  // ... and leaving shapes
    TriggerOnStay = 1u << 2,   // ... and shapes that stay inside, every step
    Trigger = TriggerOnEnter | TriggerOnLeave | TriggerOnStay,
    DisableQueries = 1u << 3,    // ray casts, sweeps, overlaps and controllers ignore the shape
    DisableCollision = 1u << 4,  // the shape makes no contacts and enters no trigger
};
}

namespace ActorFlag
{
enum : uint32_t
{
    DisableGravity = 1u << 0,
    DisableCollision = 1u << 1,  // no contacts and no trigger reports for any shape
    // Swept collision for small fast dynamic actors, so that they do not pass
    // through thin shapes between two steps.
    ContinuousCollision = 1u << 2,
};
}

// Contact report events, per actor pair and step.
namespace ContactEvent
{
enum : uint32_t
{
    StartTouch = 1u << 0,  // the pair touches now and did not in the step before
    Touch = 1u << 1,       // the pair touches now (while either actor is awake)
    EndTouch = 1u << 2,    // the pair touched in the step before and no longer does
    All = StartTouch | Touch | EndTouch,
};
}

// Trigger report events, per trigger shape and other shape.
namespace TriggerEvent
{
enum : uint32_t
{
    Enter = 1u << 0,
    Leave = 1u << 1,
    Stay = 1u << 2,
};
}

// Which actors a query looks at: static ones, moving ones (dynamic and
// kinematic) or both.
namespace QueryKind
{
enum : uint32_t
{
    Static = 1u << 0,
    Dynamic = 1u << 1,
    All = Static | Dynamic,
};
}

struct Material
{
    float restitution = 0.3f;
    float staticFriction = 0.7f;
    float dynamicFriction = 0.7f;
};

struct ShapeDesc
{
    ShapeType type = ShapeType::Box;
    Pose localPose;                            // relative to the actor
    float radius = 0.5f;                       // sphere and capsule
    float height = 1.0f;                       // capsule: distance between the two cap centres
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};        // box
    std::shared_ptr<const TriangleMesh> mesh;  // triangle mesh
    std::vector<Vec3> hullPoints;              // convex hull, in shape space
    float density = 0.0f;                      // 0: the actor's density
    float mass = 0.0f;                         // above 0: the shape's mass, whatever the density
    int material = 0;                          // index into the world's materials
    uint32_t group = 0;                        // 0..31
    GroupsMask groupsMask = GroupsMask::All();
    uint32_t flags = 0;  // ShapeFlag
    void* userData = nullptr;
};

struct ActorDesc
{
    ActorType type = ActorType::Static;
    Pose pose;
    std::vector<ShapeDesc> shapes;
    float density = 1.0f;  // mass = sum of density x volume of the solid shapes
    float mass = 0.0f;     // when above 0: the total mass, whatever the density
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    // Speeds below which the actor may fall asleep; below 0: the world's.
    float sleepLinearVelocity = -1.0f;
    float sleepAngularVelocity = -1.0f;
    Vec3 linearVelocity;
    Vec3 angularVelocity;
    uint32_t flags = 0;               // ActorFlag
    uint32_t contactReportFlags = 0;  // ContactEvent: which events this actor's pairs report
    void* userData = nullptr;
};

// What a query looks at. A shape passes when its actor is of a kind in
// `kinds`, its group's bit is set in `groups`, it does not have the
// disable-queries flag, it is not a trigger (unless asked for), it is not on
// `ignoreActor`, and, when `groupsMask` is given, the groups-mask filter passes
// for its mask and that mask. Without a groupsMask no mask filtering happens.
struct QueryFilter
{
    uint32_t groups = 0xFFFFFFFFu;
    const GroupsMask* groupsMask = nullptr;
    uint32_t kinds = QueryKind::All;
    bool includeTriggers = false;
    const Actor* ignoreActor = nullptr;
};

struct RaycastHit
{
    Actor* actor = nullptr;
    Shape* shape = nullptr;
    Vec3 point;
    Vec3 normal;            // facing the ray's origin
    float distance = 0.0f;  // from the origin
};

struct SweepHit
{
    Actor* actor = nullptr;
    Shape* shape = nullptr;
    Vec3 point;             // where the swept volume touches the shape
    Vec3 normal;            // facing against the motion
    float distance = 0.0f;  // travelled along the motion until the touch
    float fraction = 0.0f;  // distance / motion length
};

// A volume for sweeps and overlap tests.
struct QueryVolume
{
    enum class Kind
    {
        Sphere,
        Capsule,
        Box,
    };
    Kind kind = Kind::Sphere;
    Vec3 p0;              // sphere centre; capsule segment start
    Vec3 p1;              // capsule segment end
    float radius = 0.0f;  // sphere and capsule
    Vec3 halfExtents;     // box, centred on p0
    Quat orientation;     // box

    static QueryVolume MakeSphere(const Vec3& centre, float r)
    {
        QueryVolume v;
        v.kind = Kind::Sphere;
        v.p0 = centre;
        v.p1 = centre;
        v.radius = r;
        return v;
    }
    static QueryVolume MakeCapsule(const Vec3& a, const Vec3& b, float r)
    {
        QueryVolume v;
        v.kind = Kind::Capsule;
        v.p0 = a;
        v.p1 = b;
        v.radius = r;
        return v;
    }
    static QueryVolume MakeBox(const Vec3& centre, const Vec3& half, const Quat& q = Quat())
    {
        QueryVolume v;
        v.kind = Kind::Box;
        v.p0 = centre;
        v.p1 = centre;
        v.halfExtents = half;
        v.orientation = q;
        return v;
    }
};

struct WorldDesc
{
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    Material defaultMaterial;
    // Contacts closing slower than this do not bounce.
    float bounceThreshold = 2.0f;
    // A dynamic actor slower than both of these for a while falls asleep.
    float sleepLinearVelocity = 0.14f;
    float sleepAngularVelocity = 0.15f;
    // Rounding kept inside boxes, hulls and meshes for stable contacts.
    float collisionMargin = 0.04f;
    int solverIterations = 10;
};
}
