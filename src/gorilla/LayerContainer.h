#pragma once
#include <map>
#include <memory>
#include <vector>

#include <OgreHardwareVertexBuffer.h>

#include "gorilla/LayerBatch.h"
#include "gorilla/Vertex.h"

namespace Ogre
{
class RenderOperation;
}

namespace Gorilla
{
class Atlas;
class Layer;

// Base of the two drawing surfaces: it owns the layers, gathers their
// vertices into one batch per layer index and uploads them into one dynamic
// hardware vertex buffer. Nothing is rebuilt unless something changed.
class LayerContainer
{
public:
    static constexpr size_t kInitialCapacity = 192;

    explicit LayerContainer(Atlas* atlas);
    virtual ~LayerContainer();
    LayerContainer(const LayerContainer&) = delete;
    LayerContainer& operator=(const LayerContainer&) = delete;

    Layer* CreateLayer();
    void DestroyLayer(Layer* layer);
    void MarkIndexDirty(unsigned index);
    void RegroupLayers();

    virtual float GetTexelOffsetX() const { return 0.0f; }
    virtual float GetTexelOffsetY() const { return 0.0f; }
    // Pixels to the surface's own space, for vertices [first, end).
    virtual void TransformVertices(VertexList& vertices, size_t first, size_t end) {}

    // Rebuilds the batches marked for redraw (all with force).
    void RedrawBatches(bool force);
    // Redraws when needed and uploads the batches' vertices.
    void RenderVertices(bool force);
    // Grows the hardware buffer to hold `count` vertices (powers of two).
    void ResizeVertexBuffer(size_t count);

    Atlas* GetAtlas() const { return m_atlas; }
    const std::vector<Layer*>& GetLayers() const { return m_layers; }
    const std::map<unsigned, std::unique_ptr<LayerBatch>>& GetBatches() const { return m_batches; }
    bool IsRedrawNeeded() const { return m_redrawNeeded; }
    size_t GetVertexBufferCapacity() const { return m_capacity; }
    size_t GetVertexCount() const;

protected:
    // Makes the vertex data and the first buffer (192 vertices).
    void CreateVertexBuffer(Ogre::RenderOperation* operation);
    // Copies every batch's vertices into the buffer; the total count.
    size_t UploadBatches();

    Atlas* m_atlas;
    std::vector<Layer*> m_layers;
    std::map<unsigned, std::unique_ptr<LayerBatch>> m_batches;
    bool m_redrawNeeded = false;
    bool m_batchesRegrouped = false;
    Ogre::HardwareVertexBufferSharedPtr m_vertexBuffer;
    size_t m_capacity = 0;
    Ogre::RenderOperation* m_renderOperation = nullptr;
};
}
