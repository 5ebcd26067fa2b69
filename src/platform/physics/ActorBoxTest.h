#pragma once
// Many small axis-aligned boxes tested against one actor, as a grid over the
// ground asks whose cells an obstacle stands on. An actor made of triangle
// meshes only is brought into the world frame once and each box is tested
// against its triangles directly; any other actor asks its world per box
// (Actor::OverlapsBox). Both give the same answer: a box meets the actor when
// it meets one of its solid shapes' triangles or volumes.
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace physics
{
class ActorBoxTest
{
public:
    // The actor must stay where it is while the test is used.
    explicit ActorBoxTest(const Actor& actor);

    bool Overlaps(const Vec3& centre, const Vec3& halfExtents) const;

    // A triangle against an axis-aligned box, by separating axes: true when
    // they share a point (touching counts).
    static bool TriangleOverlapsBox(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& centre,
                                    const Vec3& halfExtents);

private:
    struct Triangle
    {
        Vec3 a, b, c;
        Bounds bounds;
    };

    const Actor& m_actor;
    bool m_meshesOnly = true;
    std::vector<Triangle> m_triangles;
    Bounds m_bounds;
};
}
