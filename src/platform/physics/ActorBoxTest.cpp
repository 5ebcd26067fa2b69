/*
 * Answers repeated box queries against one actor. The constructor copies the triangles of a
 * mesh-only actor into world space with their bounds; Overlaps then narrows from the whole actor's
 * bounds to each triangle's bounds to the exact separating-axis test. One unsuitable shape turns
 * the copy off and sends each query to the actor instead. The copies do not follow the actor, and
 * the actor is held by reference, so it must outlive the test.
 */
#include "platform/physics/ActorBoxTest.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Actor.h"
#include "platform/physics/Shape.h"
#include "platform/physics/TriangleMesh.h"

namespace physics
{
namespace
{
float Component(const Vec3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// True when the projections of the triangle (corners relative to the box
// centre) and of the box on the axis are apart.
bool Separated(const Vec3& axis, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& half)
{
    const float pa = axis.Dot(a);
    const float pb = axis.Dot(b);
    const float pc = axis.Dot(c);
    // Half the box's extent along the axis: half extents (1, 1, 1) on axis (1, 1, 0) give 2, so
    // corners projecting to 2.5, 3 and 4 are apart. The axis needs no unit length, as both sides
    // scale alike. The strict comparisons make touching an overlap and let a zero axis separate
    // nothing.
    const float radius = half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z);
    return std::min({pa, pb, pc}) > radius || std::max({pa, pb, pc}) < -radius;
}
}

ActorBoxTest::ActorBoxTest(const Actor& actor) : m_actor(actor)
{
    for (const Shape* shape : actor.Shapes())
    {
        if (shape->Type() != ShapeType::TriangleMesh || !shape->Mesh() || shape->IsTrigger())
        {
            m_meshesOnly = false;
            // Triangles gathered from earlier shapes are dropped, as Overlaps will not look at
            // them.
            m_triangles.clear();
            return;
        }
        const Pose pose = shape->GlobalPose();
        const TriangleMeshData& data = shape->Mesh()->Data();
        // An incomplete last triple is skipped: 7 indices give two triangles.
        for (size_t i = 0; i + 2 < data.indices.size(); i += 3)
        {
            Triangle t;
            t.a = pose.Transform(data.vertices[data.indices[i]]);
            t.b = pose.Transform(data.vertices[data.indices[i + 1]]);
            t.c = pose.Transform(data.vertices[data.indices[i + 2]]);
            t.bounds.min =
                Vec3(std::min({t.a.x, t.b.x, t.c.x}), std::min({t.a.y, t.b.y, t.c.y}), std::min({t.a.z, t.b.z, t.c.z}));
            t.bounds.max =
                Vec3(std::max({t.a.x, t.b.x, t.c.x}), std::max({t.a.y, t.b.y, t.c.y}), std::max({t.a.z, t.b.z, t.c.z}));
            m_bounds.Include(t.bounds);
            m_triangles.push_back(t);
        }
    }
}

bool ActorBoxTest::Overlaps(const Vec3& centre, const Vec3& halfExtents) const
{
    if (!m_meshesOnly)
        return m_actor.OverlapsBox(centre, halfExtents);
    const Bounds box{centre - halfExtents, centre + halfExtents};
    if (!box.Overlaps(m_bounds))
        return false;
    // Only surfaces are tested, so a box wholly inside a closed mesh, touching no triangle, does
    // not overlap.
    for (const Triangle& t : m_triangles)
        if (box.Overlaps(t.bounds) && TriangleOverlapsBox(t.a, t.b, t.c, centre, halfExtents))
            return true;
    return false;
}

bool ActorBoxTest::TriangleOverlapsBox(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& centre,
                                       const Vec3& halfExtents)
{
    // With the box centred on the origin, its projection on an axis runs from -radius to +radius.
    const Vec3 v0 = a - centre;
    const Vec3 v1 = b - centre;
    const Vec3 v2 = c - centre;
    // The box's own axes.
    for (int axis = 0; axis < 3; ++axis)
    {
        const float lo = std::min({Component(v0, axis), Component(v1, axis), Component(v2, axis)});
        const float hi = std::max({Component(v0, axis), Component(v1, axis), Component(v2, axis)});
        const float half = Component(halfExtents, axis);
        if (lo > half || hi < -half)
            return false;
    }
    // The triangle's plane.
    const Vec3 edges[3] = {v1 - v0, v2 - v1, v0 - v2};
    const Vec3 normal = edges[0].Cross(edges[1]);
    if (Separated(normal, v0, v1, v2, halfExtents))
        return false;
    // Each edge crossed with each of the box's axes; a degenerate axis
    // (an edge along a box axis) separates nothing.
    const Vec3 boxAxes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    for (const Vec3& edge : edges)
        for (const Vec3& boxAxis : boxAxes)
            if (Separated(edge.Cross(boxAxis), v0, v1, v2, halfExtents))
                return false;
    return true;
}
}
