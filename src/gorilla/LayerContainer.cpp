/*
 * Redraws the marked batches and copies them, back to back in ascending layer index, into one
 * hardware vertex buffer. A dirty mark sets a flag on the batch and m_redrawNeeded; RenderVertices
 * then patches changed shapes in place where their vertex counts allow it, rebuilds the batch
 * otherwise, and uploads either everything or the patched ranges. CreateVertexBuffer must have
 * supplied the render operation before vertices are uploaded.
 */
#include "gorilla/LayerContainer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include <OgreHardwareBufferManager.h>
#include <OgreRenderOperation.h>

#include "gorilla/Layer.h"
#include "gorilla/Shape.h"

namespace Gorilla
{
LayerContainer::LayerContainer(Atlas* atlas) : m_atlas(atlas) {}

LayerContainer::~LayerContainer()
{
    for (Layer* layer : m_layers)
        delete layer;
    m_layers.clear();
    // The operation itself is not deleted, only the vertex data that CreateVertexBuffer allocated
    // for it.
    if (m_renderOperation)
    {
        delete m_renderOperation->vertexData;
        m_renderOperation->vertexData = nullptr;
    }
    m_vertexBuffer.reset();
    m_batches.clear();
}

// Layers made here get index 0, so they share one batch and are drawn in order of creation.
Layer* LayerContainer::CreateLayer()
{
    Layer* layer = new Layer(0, this);
    m_layers.push_back(layer);
    std::unique_ptr<LayerBatch>& batch = m_batches[layer->GetIndex()];
    if (!batch)
        batch = std::make_unique<LayerBatch>();
    batch->layers.push_back(layer);
    batch->redraw = true;
    batch->structureChanged = true;
    m_redrawNeeded = true;
    return layer;
}

void LayerContainer::DestroyLayer(Layer* layer)
{
    if (!layer)
        return;
    auto found = m_batches.find(layer->GetIndex());
    if (found != m_batches.end())
    {
        std::vector<Layer*>& layers = found->second->layers;
        layers.erase(std::remove(layers.begin(), layers.end(), layer), layers.end());
        found->second->redraw = true;
        found->second->structureChanged = true;
        m_redrawNeeded = true;
        // The batch's vertices go with it, and the next upload notices by the total: if 30 of 90
        // vertices vanish, 60 differs from the 90 last uploaded and the whole buffer is rewritten.
        if (layers.empty())
            m_batches.erase(found);
    }
    m_layers.erase(std::remove(m_layers.begin(), m_layers.end(), layer), m_layers.end());
    delete layer;
}

void LayerContainer::MarkIndexDirty(unsigned index)
{
    auto found = m_batches.find(index);
    if (found == m_batches.end())
        return;
    found->second->redraw = true;
    m_redrawNeeded = true;
}

void LayerContainer::MarkIndexStructureChanged(unsigned index)
{
    auto found = m_batches.find(index);
    if (found != m_batches.end())
        found->second->structureChanged = true;
}

void LayerContainer::RegroupLayers()
{
    for (auto& entry : m_batches)
    {
        entry.second->layers.clear();
        entry.second->redraw = false;
        entry.second->structureChanged = true;
    }
    // Following m_layers keeps the drawing order among layers that share an index.
    for (Layer* layer : m_layers)
    {
        std::unique_ptr<LayerBatch>& batch = m_batches[layer->GetIndex()];
        if (!batch)
            batch = std::make_unique<LayerBatch>();
        batch->layers.push_back(layer);
    }
    for (auto it = m_batches.begin(); it != m_batches.end();)
        it = it->second->layers.empty() ? m_batches.erase(it) : std::next(it);
    m_batchesRegrouped = true;
}

void LayerContainer::RedrawBatches(bool force)
{
    // Cleared before the work, so that a mark made while shapes update asks for another pass.
    m_redrawNeeded = false;
    for (auto& entry : m_batches)
    {
        LayerBatch& batch = *entry.second;
        if (!batch.redraw && !force)
            continue;
        batch.redraw = false;
        batch.patchedRanges.clear();
        // When a patch fails halfway, the rebuild below replaces what it wrote, and the rebuilt
        // flag makes the upload ignore its ranges.
        if (!force && !batch.structureChanged && PatchBatch(batch))
            continue;
        batch.vertices.clear();
        batch.spans.clear();
        for (Layer* layer : batch.layers)
            if (layer->IsVisible())
                layer->Render(batch.vertices, force, &batch.spans);
        batch.structureChanged = false;
        batch.rebuilt = true;
    }
}

// Works only while a shape keeps its vertex count, as the spans behind it would otherwise shift.
// Moving a point of an open three-point line list keeps 12 vertices and is patched; a fourth point
// makes 18, and the answer is false.
bool LayerContainer::PatchBatch(LayerBatch& batch)
{
    for (const LayerBatch::Span& span : batch.spans)
    {
        if (!span.shape->NeedsUpdate())
            continue;
        span.shape->Update();
        const VertexList& own = span.shape->GetVertices();
        if (own.size() != span.count)
            return false;
        // The raw vertices overwrite the finished ones first, so alpha and transform are not
        // applied on top of the last result.
        std::copy(own.begin(), own.end(), batch.vertices.begin() + span.first);
        span.layer->FinishVertices(batch.vertices, span.first, span.first + span.count);
        batch.patchedRanges.emplace_back(span.first, span.count);
    }
    return true;
}

void LayerContainer::CreateVertexBuffer(Ogre::RenderOperation* operation)
{
    m_renderOperation = operation;
    m_capacity = kInitialCapacity;
    Ogre::VertexData* data = new Ogre::VertexData();
    data->vertexStart = 0;
    // The elements must follow the memory layout of Vertex, because uploads copy it byte for byte:
    // position at 0, colour at 12, texture coordinates at 28.
    Ogre::VertexDeclaration* declaration = data->vertexDeclaration;
    size_t offset = 0;
    declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    offset += Ogre::VertexElement::getTypeSize(Ogre::VET_FLOAT3);
    declaration->addElement(0, offset, Ogre::VET_FLOAT4, Ogre::VES_DIFFUSE);
    offset += Ogre::VertexElement::getTypeSize(Ogre::VET_FLOAT4);
    declaration->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
    m_vertexBuffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        sizeof(Vertex), m_capacity, Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY_DISCARDABLE, false);
    data->vertexBufferBinding->setBinding(0, m_vertexBuffer);
    data->vertexCount = 0;
    operation->vertexData = data;
    operation->operationType = Ogre::RenderOperation::OT_TRIANGLE_LIST;
    operation->useIndexes = false;
}

void LayerContainer::ResizeVertexBuffer(size_t count)
{
    if (m_capacity == 0 && m_renderOperation)
        CreateVertexBuffer(m_renderOperation);
    if (count <= m_capacity || !m_renderOperation)
        return;
    // Doubling starts at 1, not at the old capacity: 200 vertices give 256. The new buffer lacks
    // the old contents, so the caller must write all vertices again.
    size_t capacity = 1;
    while (capacity < count)
        capacity *= 2;
    m_capacity = capacity;
    m_vertexBuffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        sizeof(Vertex), m_capacity, Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY_DISCARDABLE, false);
    m_renderOperation->vertexData->vertexStart = 0;
    m_renderOperation->vertexData->vertexBufferBinding->setBinding(0, m_vertexBuffer);
}

size_t LayerContainer::GetVertexCount() const
{
    return m_renderOperation && m_renderOperation->vertexData ? m_renderOperation->vertexData->vertexCount : 0;
}

bool LayerContainer::UploadBatches()
{
    size_t total = 0;
    bool whole = false;
    for (const auto& entry : m_batches)
    {
        total += entry.second->vertices.size();
        whole = whole || entry.second->rebuilt;
    }
    whole = whole || total != GetVertexCount() || total > m_capacity;
    if (whole)
    {
        ResizeVertexBuffer(total);
        if (total > 0)
        {
            // Discarding gives up the old contents, so this branch has to write every batch,
            // changed or not.
            auto* out = static_cast<Vertex*>(m_vertexBuffer->lock(Ogre::HardwareBuffer::HBL_DISCARD));
            for (const auto& entry : m_batches)
            {
                const VertexList& vertices = entry.second->vertices;
                if (!vertices.empty())
                    std::memcpy(out, vertices.data(), vertices.size() * sizeof(Vertex));
                out += vertices.size();
            }
            m_vertexBuffer->unlock();
        }
        m_renderOperation->vertexData->vertexCount = total;
    }
    else
    {
        // Only the shapes written in place go to the buffer.
        size_t base = 0;
        // base is where a batch starts in the buffer: behind a batch of 60 vertices, a range
        // starting at 6 is written at vertex 66. Passing false as the last argument keeps the
        // vertices around it.
        for (const auto& entry : m_batches)
        {
            const LayerBatch& batch = *entry.second;
            for (const auto& [first, count] : batch.patchedRanges)
                if (count > 0)
                    m_vertexBuffer->writeData((base + first) * sizeof(Vertex), count * sizeof(Vertex),
                                              &batch.vertices[first], false);
            base += batch.vertices.size();
        }
    }
    for (auto& entry : m_batches)
        entry.second->rebuilt = false;
    return whole;
}

// The upload must follow each redraw: the next redraw of a batch clears its patched ranges, and
// the buffer would miss those changes.
void LayerContainer::RenderVertices(bool force)
{
    if (!m_redrawNeeded && !force)
        return;
    RedrawBatches(force);
    UploadBatches();
}
}
