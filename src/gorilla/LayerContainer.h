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
    // The batch of that index must be rebuilt whole (shapes or layers came
    // or went); it is not marked for redraw by this.
    void MarkIndexStructureChanged(unsigned index);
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
    // Copies the batches' vertices into the buffer: all of them, or only the
    // ranges written in place when nothing else changed. True for all.
    bool UploadBatches();
    // Writes the changed shapes of a batch in place; false when the batch
    // must be rebuilt whole instead.
    bool PatchBatch(LayerBatch& batch);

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
