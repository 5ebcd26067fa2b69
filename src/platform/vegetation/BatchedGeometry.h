#pragma once
#include <map>
#include <memory>
#include <vector>

#include <OgreAxisAlignedBox.h>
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

// The geometries of the meshes that pages batch, each read once.
class GeometryCache
{
public:
    const MeshGeometry& Get(const Ogre::Mesh& mesh);

    // Scratch memory for a page's vertices and indices before they go up.
    std::vector<unsigned char>& Scratch() { return m_scratch; }

private:
    std::map<const Ogre::Mesh*, MeshGeometry> m_meshes;
    std::vector<unsigned char> m_scratch;
};

// The instances of one page drawn as few objects as it has materials: each
// instance's parts copied into one vertex and index buffer per material,
// placed, turned and scaled, under one scene node.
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
    // Makes the drawn objects and attaches them to the node.
    void Build(Ogre::SceneNode* node);
    bool IsEmpty() const { return m_groups.empty() && m_objects.empty(); }

private:
    struct Instance
    {
        const PartGeometry* part;
        Ogre::Vector3 position;
        Ogre::Quaternion rotation;
        Ogre::Vector3 scale;
    };
    // Instances by material and vertex layout of their parts.
    struct Group
    {
        Ogre::MaterialPtr material;
        std::vector<Instance> instances;
        size_t vertexCount = 0;
        size_t indexCount = 0;
    };

    GeometryCache& m_cache;
    std::vector<Group> m_groups;
    std::vector<Ogre::SimpleRenderable*> m_objects;
};
}
