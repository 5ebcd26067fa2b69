#include "gorilla/LayerContainer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include <OgreHardwareBufferManager.h>
#include <OgreRenderOperation.h>

#include "gorilla/Layer.h"

namespace Gorilla
{
LayerContainer::LayerContainer(Atlas* atlas) : m_atlas(atlas) {}

LayerContainer::~LayerContainer()
{
    for (Layer* layer : m_layers)
        delete layer;
    m_layers.clear();
    if (m_renderOperation)
    {
        delete m_renderOperation->vertexData;
        m_renderOperation->vertexData = nullptr;
    }
    m_vertexBuffer.reset();
    m_batches.clear();
}

Layer* LayerContainer::CreateLayer()
{
    Layer* layer = new Layer(0, this);
    m_layers.push_back(layer);
    std::unique_ptr<LayerBatch>& batch = m_batches[layer->GetIndex()];
    if (!batch)
        batch = std::make_unique<LayerBatch>();
    batch->layers.push_back(layer);
    batch->redraw = true;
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
        m_redrawNeeded = true;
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

void LayerContainer::RegroupLayers()
{
    for (auto& entry : m_batches)
    {
        entry.second->layers.clear();
        entry.second->redraw = false;
    }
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
    m_redrawNeeded = false;
    for (auto& entry : m_batches)
    {
        LayerBatch& batch = *entry.second;
        if (!batch.redraw && !force)
            continue;
        batch.vertices.clear();
        batch.redraw = false;
        for (Layer* layer : batch.layers)
            if (layer->IsVisible())
                layer->Render(batch.vertices, force);
    }
}

void LayerContainer::CreateVertexBuffer(Ogre::RenderOperation* operation)
{
    m_renderOperation = operation;
    m_capacity = kInitialCapacity;
    Ogre::VertexData* data = new Ogre::VertexData();
    data->vertexStart = 0;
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

size_t LayerContainer::UploadBatches()
{
    size_t total = 0;
    for (const auto& entry : m_batches)
        total += entry.second->vertices.size();
    ResizeVertexBuffer(total);
    if (total > 0)
    {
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
    return total;
}

void LayerContainer::RenderVertices(bool force)
{
    if (!m_redrawNeeded && !force)
        return;
    RedrawBatches(force);
    UploadBatches();
}
}
