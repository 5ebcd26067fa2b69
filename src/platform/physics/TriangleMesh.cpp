/*
 * Checks plain triangle data and turns it into a collision mesh for the engine. Create validates
 * first, then moves the data into the new object, gathers the bounds and builds the engine's index
 * array and tree over the stored vectors. The array points into those vectors instead of copying
 * them, so they must stay in place and unchanged while the engine shape exists.
 */
#include "platform/physics/TriangleMesh.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>
#include <limits>

namespace physics
{
bool ValidateTriangleMeshData(const TriangleMeshData& data, std::string* error)
{
    auto fail = [&](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    if (data.vertices.size() < 3)
        return fail("a triangle mesh needs at least 3 vertices");
    if (data.indices.size() < 3)
        return fail("a triangle mesh needs at least one triangle");
    if (data.indices.size() % 3 != 0)
        return fail("the index count is not a multiple of 3");
    if (data.vertices.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        data.indices.size() / 3 > static_cast<size_t>(std::numeric_limits<int>::max()))
        return fail("the triangle mesh is too large");
    for (uint32_t index : data.indices)
    {
        // With 3 vertices, index 2 passes and index 3 is refused.
        if (index >= data.vertices.size())
            return fail("a vertex index is out of range");
    }
    for (const Vec3& v : data.vertices)
    {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return fail("a vertex coordinate is not finite");
    }
    return true;
}

std::shared_ptr<TriangleMesh> TriangleMesh::Create(TriangleMeshData data, std::string* error)
{
    if (!ValidateTriangleMeshData(data, error))
        return nullptr;
    std::shared_ptr<TriangleMesh> mesh(new TriangleMesh());
    // The move comes before the engine array is made, since the array takes raw addresses inside
    // these vectors.
    mesh->m_data = std::move(data);
    for (const Vec3& v : mesh->m_data.vertices)
        mesh->m_bounds.Include(Bounds{v, v});
    static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 must be three packed floats");
    static_assert(sizeof(uint32_t) == sizeof(int), "indices are handed over as ints");
    auto& d = mesh->m_data;
    mesh->m_array = new btTriangleIndexVertexArray(
        static_cast<int>(d.indices.size() / 3), reinterpret_cast<int*>(d.indices.data()), 3 * sizeof(uint32_t),
        static_cast<int>(d.vertices.size()), reinterpret_cast<btScalar*>(&d.vertices[0].x), sizeof(Vec3));
    mesh->m_shape = new btBvhTriangleMeshShape(mesh->m_array, true);
    return mesh;
}

TriangleMesh::~TriangleMesh()
{
    // The shape refers to the array, so it goes first.
    delete m_shape;
    delete m_array;
}
}
