#pragma once
#include <map>
#include <memory>
#include <vector>

#include <OgreAxisAlignedBox.h>
#include <OgreHardwareIndexBuffer.h>
#include <OgreHardwareVertexBuffer.h>
#include <OgreMaterial.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace Ogre
{
class Entity;
class Mesh;
class SceneNode;
class SimpleRenderable;
}

namespace vegetation
{
// The vertices and indices of one part of a mesh, read once from its
// buffers and kept in memory, so that every page that batches the mesh
// copies from here instead of reading the mesh's buffers again.
struct PartGeometry
{
    // Every element of the part's vertices in one interleaved stream, in
    // the order of the part's own declaration.
    struct Element
    {
        unsigned short semantic = 0;
        unsigned short index = 0;
        int type = 0;
        size_t offset = 0;
    };
    std::vector<Element> elements;
    size_t vertexSize = 0;
    size_t vertexCount = 0;
    std::vector<unsigned char> vertices;
    std::vector<Ogre::uint32> indices;
    // Offsets in a vertex of the position and of the directions that turn
    // with the instance (normal, tangent, binormal); -1 for none.
    long positionOffset = -1;
    std::vector<size_t> directionOffsets;
};

// What a mesh gives a batch: one geometry per part, or nothing when it
// cannot be batched by copying (a mesh with detail levels).
struct MeshGeometry
{
    std::vector<std::shared_ptr<const PartGeometry>> parts;
    bool batchable = false;
};

// Vertex and index buffers that batch pages gave back, filled again by the
// pages that come next instead of making new ones: a new buffer is allocated
// and cleared by the driver (under software GL that costs more than all the
// rest of a page), a kept one is only written over. A buffer is made with up
// to an eighth more room than asked, so that pages of about the same size
// share them; a page takes the smallest kept one that holds it, if that is
// not more than twice what it needs.
class BufferPool
{
public:
    Ogre::HardwareVertexBufferSharedPtr TakeVertices(size_t vertexSize, size_t count);
    Ogre::HardwareIndexBufferSharedPtr TakeIndices(Ogre::HardwareIndexBuffer::IndexType type, size_t count);
    void Give(Ogre::HardwareVertexBufferSharedPtr buffer);
    void Give(Ogre::HardwareIndexBufferSharedPtr buffer);

private:
    // By vertex size and vertices; by index type and indices.
    std::multimap<std::pair<size_t, size_t>, Ogre::HardwareVertexBufferSharedPtr> m_vertices;
    std::multimap<std::pair<int, size_t>, Ogre::HardwareIndexBufferSharedPtr> m_indices;
};

// The geometries of the meshes that pages batch, each read once, and the
// buffers the pages draw from.
class GeometryCache
{
public:
    const MeshGeometry& Get(const Ogre::Mesh& mesh);

    // Scratch memory for a page's vertices and indices before they go up.
    std::vector<unsigned char>& Scratch() { return m_scratch; }
    BufferPool& Buffers() { return m_buffers; }

private:
    std::map<const Ogre::Mesh*, MeshGeometry> m_meshes;
    std::vector<unsigned char> m_scratch;
    BufferPool m_buffers;
};

// The instances of one page drawn as few objects as it has materials: each
// instance's parts copied into one vertex and index buffer per material,
// placed, turned and scaled, under one scene node. A hidden page gives its
// buffers back to the cache's pool and fills new ones when it shows again;
// its drawn objects stay where they are.
class BatchedGeometry
{
public:
    explicit BatchedGeometry(GeometryCache& cache) : m_cache(cache) {}
    ~BatchedGeometry();
    BatchedGeometry(const BatchedGeometry&) = delete;
    BatchedGeometry& operator=(const BatchedGeometry&) = delete;

    // False when the entity's mesh must be batched another way.
    bool Add(Ogre::Entity* entity, const Ogre::Vector3& position, const Ogre::Quaternion& rotation,
             const Ogre::Vector3& scale);
    // Makes the drawn objects, fills their buffers and attaches them to the
    // node.
    void Build(Ogre::SceneNode* node);
    // Gives the buffers back (the objects draw nothing until filled again).
    void Release();
    // Fills buffers again for objects whose buffers were given back.
    void Fill();
    bool IsEmpty() const { return m_groups.empty(); }

private:
    struct Instance
    {
        const PartGeometry* part;
        Ogre::Vector3 position;
        Ogre::Quaternion rotation;
        Ogre::Vector3 scale;
    };
    class Renderable;
    // Instances by material and vertex layout of their parts, and the object
    // that draws them once built.
    struct Group
    {
        Ogre::MaterialPtr material;
        std::vector<Instance> instances;
        size_t vertexCount = 0;
        size_t indexCount = 0;
        Renderable* object = nullptr;
    };
    void Fill(Group& group);

    GeometryCache& m_cache;
    std::vector<Group> m_groups;
    // Where the vertices are kept relative to: the middle of the places.
    Ogre::Vector3 m_origin = Ogre::Vector3::ZERO;
};
}
