/*
 * Merges placed copies of meshes into one drawable per material and vertex layout. GeometryCache
 * reads a mesh once into interleaved vertices in memory, Add sorts an entity's parts into groups
 * as instances, and Build places the node, makes a Renderable per group and fills it. Release
 * hands the hardware buffers back to the cache's BufferPool; Fill takes buffers and writes the
 * same content again. The order is Add for everything, then Build, then Release and Fill as
 * needed. The cached parts must outlive the instances, which hold bare pointers to them.
 */
#include "platform/vegetation/BatchedGeometry.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMatrix3.h>
#include <OgreMesh.h>
#include <OgreSceneNode.h>
#include <OgreSimpleRenderable.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>

namespace vegetation
{
namespace
{
// A group has one vertex declaration and its instances are copied byte for byte into one buffer,
// so the elements must agree in order and offset too, not just in kind.
bool SameLayout(const PartGeometry& a, const PartGeometry& b)
{
    if (a.vertexSize != b.vertexSize || a.elements.size() != b.elements.size())
        return false;
    for (size_t i = 0; i < a.elements.size(); ++i)
    {
        const PartGeometry::Element& x = a.elements[i];
        const PartGeometry::Element& y = b.elements[i];
        if (x.semantic != y.semantic || x.index != y.index || x.type != y.type || x.offset != y.offset)
            return false;
    }
    return true;
}

// Reads a part's vertices (its own or the mesh's shared ones) and indices
// into one interleaved stream of the same elements.
std::shared_ptr<const PartGeometry> ReadPart(const Ogre::Mesh& mesh, const Ogre::SubMesh& sub)
{
    const Ogre::VertexData* data = sub.useSharedVertices ? mesh.sharedVertexData : sub.vertexData;
    const Ogre::IndexData* indexData = sub.indexData;
    // Triangle lists can be joined by appending their indices; strips and fans would connect one
    // instance to the next.
    if (!data || sub.operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST)
        return nullptr;
    auto part = std::make_shared<PartGeometry>();
    const Ogre::VertexDeclaration::VertexElementList& elements = data->vertexDeclaration->getElements();
    for (const Ogre::VertexElement& element : elements)
    {
        PartGeometry::Element e;
        e.semantic = static_cast<unsigned short>(element.getSemantic());
        e.index = element.getIndex();
        e.type = static_cast<int>(element.getType());
        // Offsets are packed anew in declaration order, whatever source an element came from: a
        // FLOAT3 position, a FLOAT3 normal and a FLOAT2 texture coordinate get 0, 12 and 24, and
        // the vertex is 32 bytes.
        e.offset = part->vertexSize;
        part->vertexSize += element.getSize();
        const bool isFloat3 = element.getType() == Ogre::VET_FLOAT3;
        if (element.getSemantic() == Ogre::VES_POSITION && isFloat3)
            part->positionOffset = long(e.offset);
        else if (isFloat3 && (element.getSemantic() == Ogre::VES_NORMAL || element.getSemantic() == Ogre::VES_TANGENT ||
                              element.getSemantic() == Ogre::VES_BINORMAL))
            part->directionOffsets.push_back(e.offset);
        part->elements.push_back(e);
    }
    // Fill moves positions as three floats, so a part without a FLOAT3 position is refused, and
    // with it the whole mesh.
    if (part->positionOffset < 0)
        return nullptr;
    part->vertexCount = data->vertexCount;
    part->vertices.resize(part->vertexSize * part->vertexCount);

    // Each source buffer is read once, element by element.
    const Ogre::VertexBufferBinding::VertexBufferBindingMap& bindings = data->vertexBufferBinding->getBindings();
    for (const auto& [source, buffer] : bindings)
    {
        const auto* bytes = static_cast<const unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
        const size_t stride = buffer->getVertexSize();
        // e indexes the source elements and part->elements alike, since both have the same order.
        // Elements bound to another source wait for that buffer's turn.
        for (size_t e = 0; e < elements.size(); ++e)
        {
            const Ogre::VertexElement& element = *std::next(elements.begin(), long(e));
            if (element.getSource() != source)
                continue;
            const size_t size = element.getSize();
            for (size_t v = 0; v < part->vertexCount; ++v)
                std::memcpy(&part->vertices[v * part->vertexSize + part->elements[e].offset],
                            bytes + (data->vertexStart + v) * stride + element.getOffset(), size);
        }
        buffer->unlock();
    }
    // Directions of unit length, which turning keeps so.
    for (size_t v = 0; v < part->vertexCount; ++v)
        for (size_t offset : part->directionOffsets)
        {
            float* d = reinterpret_cast<float*>(&part->vertices[v * part->vertexSize + offset]);
            const Ogre::Vector3 unit = Ogre::Vector3(d[0], d[1], d[2]).normalisedCopy();
            d[0] = unit.x;
            d[1] = unit.y;
            d[2] = unit.z;
        }

    if (indexData && indexData->indexBuffer && indexData->indexCount > 0)
    {
        const Ogre::HardwareIndexBufferSharedPtr& buffer = indexData->indexBuffer;
        const void* bytes = buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY);
        part->indices.resize(indexData->indexCount);
        for (size_t i = 0; i < indexData->indexCount; ++i)
            part->indices[i] = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT
                                   ? static_cast<const Ogre::uint32*>(bytes)[indexData->indexStart + i]
                                   : static_cast<const Ogre::uint16*>(bytes)[indexData->indexStart + i];
        buffer->unlock();
    }
    else
    {
        // Without indices the vertices are drawn in order, so 0, 1, 2 and so on let the part take
        // the same path as indexed ones.
        part->indices.resize(part->vertexCount);
        for (size_t i = 0; i < part->vertexCount; ++i)
            part->indices[i] = Ogre::uint32(i);
    }
    return part;
}

// Room for a buffer of `count` elements: up to an eighth more, in steps of
// a sixteenth to an eighth of it, so that pages of about the same size get
// buffers of the same size.
size_t Room(size_t count)
{
    // The step ends above count / 16 and at most at count / 8; below 16 it stays 1 and the count
    // is kept. For 1000 it stops at 64, as 64 * 16 = 1024 exceeds 1000, and the result is 1024.
    // 970 gives 1024 as well.
    size_t step = 1;
    while (step * 16 <= count)
        step *= 2;
    return (count + step - 1) / step * step;
}
}

// One material's share of a page.
class BatchedGeometry::Renderable : public Ogre::SimpleRenderable
{
public:
    explicit Renderable(const Ogre::MaterialPtr& material)
    {
        setMaterial(material);
        setCastShadows(false);
        mRenderOp.operationType = Ogre::RenderOperation::OT_TRIANGLE_LIST;
        mRenderOp.useIndexes = true;
        mRenderOp.vertexData = new Ogre::VertexData();
        mRenderOp.indexData = new Ogre::IndexData();
    }
    ~Renderable() override
    {
        delete mRenderOp.vertexData;
        delete mRenderOp.indexData;
    }
    Ogre::Real getSquaredViewDepth(const Ogre::Camera* camera) const override
    {
        // The box centre is added without the node's rotation or scale, which fits a node that is
        // only moved, as Build does.
        const Ogre::Vector3 centre =
            getParentNode() ? getParentNode()->_getDerivedPosition() + mBox.getCenter() : mBox.getCenter();
        return (camera->getDerivedPosition() - centre).squaredLength();
    }
    Ogre::Real getBoundingRadius() const override
    {
        return mBox.isFinite() ? std::max(mBox.getMaximum().length(), mBox.getMinimum().length()) : 0.0f;
    }
    // Without its buffers it is never queued for drawing.
    void _updateRenderQueue(Ogre::RenderQueue* queue) override
    {
        if (IsFilled())
            Ogre::SimpleRenderable::_updateRenderQueue(queue);
    }
    // The index buffer alone marks the state, because Fill sets both buffers and Release drops
    // both.
    bool IsFilled() const { return bool(mRenderOp.indexData->indexBuffer); }
    Ogre::RenderOperation& Operation() { return mRenderOp; }
};

Ogre::HardwareVertexBufferSharedPtr BufferPool::TakeVertices(size_t vertexSize, size_t count)
{
    // Keys sort by vertex size and then capacity, so lower_bound gives the smallest buffer that is
    // large enough, or one of a larger vertex size, which the test rules out. Over twice the need
    // is refused, so that a small page does not tie up a large buffer: for 1000 vertices a buffer
    // of 1536 is taken, while one of 2500 stays and a new one of 1024 is made.
    auto found = m_vertices.lower_bound({vertexSize, count});
    if (found != m_vertices.end() && found->first.first == vertexSize && found->first.second <= 2 * count)
    {
        Ogre::HardwareVertexBufferSharedPtr buffer = std::move(found->second);
        m_vertices.erase(found);
        return buffer;
    }
    return Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(vertexSize, Room(count),
                                                                          Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
}

Ogre::HardwareIndexBufferSharedPtr BufferPool::TakeIndices(Ogre::HardwareIndexBuffer::IndexType type, size_t count)
{
    // The same search with the index type in place of the vertex size. The type must match
    // exactly, since Fill writes indices in the width it asked for.
    auto found = m_indices.lower_bound({int(type), count});
    if (found != m_indices.end() && found->first.first == int(type) && found->first.second <= 2 * count)
    {
        Ogre::HardwareIndexBufferSharedPtr buffer = std::move(found->second);
        m_indices.erase(found);
        return buffer;
    }
    return Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(type, Room(count),
                                                                         Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
}

void BufferPool::Give(Ogre::HardwareVertexBufferSharedPtr buffer)
{
    // The key is the buffer's full capacity, not the count the page used. std::move is only a cast
    // here: the pair is complete before emplace moves the pointer, so the key is read while it is
    // still valid.
    if (buffer)
        m_vertices.emplace(std::make_pair(buffer->getVertexSize(), buffer->getNumVertices()), std::move(buffer));
}

void BufferPool::Give(Ogre::HardwareIndexBufferSharedPtr buffer)
{
    if (buffer)
        m_indices.emplace(std::make_pair(int(buffer->getType()), buffer->getNumIndexes()), std::move(buffer));
}

const MeshGeometry& GeometryCache::Get(const Ogre::Mesh& mesh)
{
    auto found = m_meshes.find(&mesh);
    if (found != m_meshes.end())
        return found->second;
    // The entry is made before the mesh is judged, so one that cannot be batched is remembered too
    // and not read again.
    MeshGeometry& geometry = m_meshes[&mesh];
    // Detail levels are drawn by the scene's own batching.
    geometry.batchable = mesh.getNumLodLevels() <= 1;
    for (unsigned short i = 0; geometry.batchable && i < mesh.getNumSubMeshes(); ++i)
    {
        // One unusable part rules out the whole mesh: the loop stops and the parts already read
        // are dropped below, so callers see all parts or none.
        geometry.parts.push_back(ReadPart(mesh, *mesh.getSubMesh(i)));
        geometry.batchable = geometry.parts.back() != nullptr;
    }
    if (!geometry.batchable)
        geometry.parts.clear();
    return geometry;
}

BatchedGeometry::~BatchedGeometry()
{
    // Buffers go back to the pool while the objects still hold them. Each object then leaves its
    // node before it is deleted, or the node would keep a dangling pointer.
    Release();
    for (Group& group : m_groups)
        if (group.object)
        {
            if (group.object->getParentSceneNode())
                group.object->getParentSceneNode()->detachObject(group.object);
            delete group.object;
        }
}

bool BatchedGeometry::Add(Ogre::Entity* entity, const Ogre::Vector3& position, const Ogre::Quaternion& rotation,
                          const Ogre::Vector3& scale)
{
    const MeshGeometry& geometry = m_cache.Get(*entity->getMesh());
    // Refused before any group is touched, so a false result leaves nothing of the entity in the
    // page. The counts must agree because i indexes both the parts and the sub-entities.
    if (!geometry.batchable || geometry.parts.size() != entity->getNumSubEntities())
        return false;
    for (size_t i = 0; i < geometry.parts.size(); ++i)
    {
        const PartGeometry* part = geometry.parts[i].get();
        // The entity's material, which a template may have overridden.
        const Ogre::MaterialPtr& material = entity->getSubEntity(i)->getMaterial();
        // front() is valid here, as a new group gets its first instance right below.
        auto group = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group& g) {
            return g.material == material && SameLayout(*g.instances.front().part, *part);
        });
        if (group == m_groups.end())
        {
            m_groups.push_back(Group{material, {}, 0, 0, nullptr});
            group = m_groups.end() - 1;
        }
        group->instances.push_back(Instance{part, position, rotation, scale});
        group->vertexCount += part->vertexCount;
        group->indexCount += part->indices.size();
    }
    return true;
}

void BatchedGeometry::Build(Ogre::SceneNode* node)
{
    // The vertices are kept relative to the node, at the middle of the
    // instances' places.
    Ogre::AxisAlignedBox places;
    // Instances at x = 100 and x = 300 put the node at x = 200, and Fill then shifts them by -100
    // and +100. With no instances the box is not finite and zero is used.
    for (const Group& group : m_groups)
        for (const Instance& instance : group.instances)
            places.merge(instance.position);
    m_origin = places.isFinite() ? places.getCenter() : Ogre::Vector3::ZERO;
    node->setPosition(m_origin);

    for (Group& group : m_groups)
    {
        if (group.vertexCount == 0 || group.indexCount == 0 || group.object)
            continue;
        const PartGeometry& layout = *group.instances.front().part;
        group.object = new Renderable(group.material);
        Ogre::VertexData& vertices = *group.object->Operation().vertexData;
        vertices.vertexCount = group.vertexCount;
        for (const PartGeometry::Element& e : layout.elements)
            vertices.vertexDeclaration->addElement(0, e.offset, static_cast<Ogre::VertexElementType>(e.type),
                                                   static_cast<Ogre::VertexElementSemantic>(e.semantic), e.index);
        group.object->Operation().indexData->indexCount = group.indexCount;
        // Needs m_origin, set above. Filling comes before attaching, so the object has its buffers
        // and box when the node takes it.
        Fill(group);
        node->attachObject(group.object);
    }
}

// Only the buffers go; the objects, their declarations and counts stay, so Fill can restore the
// page without Build.
void BatchedGeometry::Release()
{
    BufferPool& pool = m_cache.Buffers();
    for (Group& group : m_groups)
        if (group.object && group.object->IsFilled())
        {
            Ogre::RenderOperation& op = group.object->Operation();
            // The buffer has to be fetched before the bindings are cleared. Clearing them matters
            // because the next taker from the pool overwrites the contents.
            pool.Give(op.vertexData->vertexBufferBinding->getBuffer(0));
            op.vertexData->vertexBufferBinding->unsetAllBindings();
            pool.Give(op.indexData->indexBuffer);
            op.indexData->indexBuffer.reset();
        }
}

void BatchedGeometry::Fill()
{
    for (Group& group : m_groups)
        if (group.object && !group.object->IsFilled())
            Fill(group);
}

void BatchedGeometry::Fill(Group& group)
{
    const PartGeometry& layout = *group.instances.front().part;
    Ogre::RenderOperation& op = group.object->Operation();
    BufferPool& pool = m_cache.Buffers();
    Ogre::HardwareVertexBufferSharedPtr vertexBuffer = pool.TakeVertices(layout.vertexSize, group.vertexCount);
    op.vertexData->vertexBufferBinding->setBinding(0, vertexBuffer);
    // The highest index is vertexCount - 1, so 65535 vertices end at 65534 and use 16 bits, while
    // 65536 vertices use 32.
    const bool wide = group.vertexCount > 65535;
    op.indexData->indexBuffer = pool.TakeIndices(
        wide ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT, group.indexCount);

    // The page's vertices and then its indices, written in memory and sent
    // up in one go each, over what the buffer held before (a buffer may be
    // larger than the page: only the page's share is written and drawn).
    const size_t vertexBytes = layout.vertexSize * group.vertexCount;
    const size_t indexBytes = op.indexData->indexBuffer->getIndexSize() * group.indexCount;
    // The scratch memory belongs to the cache, so fills through the same cache must not overlap.
    // It holds first the vertices and then the indices, hence the larger of the two sizes.
    std::vector<unsigned char>& scratch = m_cache.Scratch();
    if (scratch.size() < std::max(vertexBytes, indexBytes))
        scratch.resize(std::max(vertexBytes, indexBytes));
    Ogre::AxisAlignedBox bounds;
    unsigned char* out = scratch.data();
    Ogre::Vector3 lowest(std::numeric_limits<float>::max());
    Ogre::Vector3 highest(-std::numeric_limits<float>::max());
    for (const Instance& instance : group.instances)
    {
        const PartGeometry& part = *instance.part;
        const size_t bytes = part.vertexSize * part.vertexCount;
        std::memcpy(out, part.vertices.data(), bytes);
        // Scaled, turned and moved by one matrix; the directions, of unit
        // length in the cache, only turned.
        Ogre::Matrix3 turn;
        instance.rotation.ToRotationMatrix(turn);
        Ogre::Matrix3 place = turn;
        // Multiplying column c by scale[c] scales first and turns afterwards. With a quarter turn
        // about y and scale (2, 1, 1), column 0 goes from (0, 0, -1) to (0, 0, -2), so the point
        // (1, 0, 0) lands at (0, 0, -2) before the shift.
        for (size_t row = 0; row < 3; ++row)
            for (size_t column = 0; column < 3; ++column)
                place[row][column] *= instance.scale[column];
        const Ogre::Vector3 shift = instance.position - m_origin;
        for (size_t v = 0; v < part.vertexCount; ++v)
        {
            unsigned char* vertex = out + v * part.vertexSize;
            float* p = reinterpret_cast<float*>(vertex + part.positionOffset);
            const Ogre::Vector3 placed = place * Ogre::Vector3(p[0], p[1], p[2]) + shift;
            p[0] = placed.x;
            p[1] = placed.y;
            p[2] = placed.z;
            lowest.makeFloor(placed);
            highest.makeCeil(placed);
            for (size_t offset : part.directionOffsets)
            {
                float* d = reinterpret_cast<float*>(vertex + offset);
                const Ogre::Vector3 turned = turn * Ogre::Vector3(d[0], d[1], d[2]);
                d[0] = turned.x;
                d[1] = turned.y;
                d[2] = turned.z;
            }
        }
        out += bytes;
    }
    if (!group.instances.empty() && group.vertexCount > 0)
        bounds.setExtents(lowest, highest);
    // Must be sent before the index loop below, which overwrites the same scratch memory.
    vertexBuffer->writeData(0, vertexBytes, scratch.data(), false);

    auto* out16 = reinterpret_cast<Ogre::uint16*>(scratch.data());
    auto* out32 = reinterpret_cast<Ogre::uint32*>(scratch.data());
    size_t base = 0;
    size_t written = 0;
    for (const Instance& instance : group.instances)
    {
        // A part's indices count from its own first vertex, so they are moved up by the vertices
        // written before: after an instance of 4 vertices, index 2 of the next becomes 6.
        for (Ogre::uint32 index : instance.part->indices)
        {
            if (wide)
                out32[written++] = Ogre::uint32(base + index);
            else
                out16[written++] = Ogre::uint16(base + index);
        }
        base += instance.part->vertexCount;
    }
    op.indexData->indexBuffer->writeData(0, indexBytes, scratch.data(), false);
    group.object->setBoundingBox(bounds);
}
}
