#pragma once
// A triangle mesh ready for collision, shared by any number of shapes and
// worlds. Made from plain triangle data (for example read from a cooked-mesh
// file).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;

namespace physics
{
struct TriangleMeshData
{
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle
};

// Checks triangle data: at least 3 vertices and one triangle, an index count
// that is a multiple of 3, every index within the vertices, finite coordinates.
bool ValidateTriangleMeshData(const TriangleMeshData& data, std::string* error = nullptr);

class TriangleMesh
{
public:
    // Null (with the reason in `error`) when the data does not validate.
    static std::shared_ptr<TriangleMesh> Create(TriangleMeshData data, std::string* error = nullptr);
    ~TriangleMesh();
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;

    const TriangleMeshData& Data() const { return m_data; }
    size_t VertexCount() const { return m_data.vertices.size(); }
    size_t TriangleCount() const { return m_data.indices.size() / 3; }
    const Bounds& LocalBounds() const { return m_bounds; }

    // The engine's shape, shared by every shape made from this mesh.
    btBvhTriangleMeshShape* EngineShape() const { return m_shape; }

private:
    TriangleMesh() = default;

    TriangleMeshData m_data;
    Bounds m_bounds;
    btTriangleIndexVertexArray* m_array = nullptr;
    btBvhTriangleMeshShape* m_shape = nullptr;
};
}
