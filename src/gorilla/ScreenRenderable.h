#pragma once
#include <OgreSimpleRenderable.h>

#include "gorilla/LayerContainer.h"

namespace Gorilla
{
// A surface standing in the world as a scene object (a holographic sign):
// 100 pixels make one world unit, centred on its node with y up.
class ScreenRenderable : public LayerContainer, public Ogre::SimpleRenderable
{
public:
    ScreenRenderable(const Ogre::Vector2& maxSize, Atlas* atlas);
    ~ScreenRenderable() override;

    void TransformVertices(VertexList& vertices, size_t first, size_t end) override;
    // Uploads what changed and refits the bounding box (once per frame).
    void UpdateGeometry();
    const Ogre::Vector2& GetMaxSize() const { return m_maxSize; }
    // The priority within its render queue group, set each frame by distance.
    Ogre::ushort GetRenderQueuePriority() const { return mRenderQueuePriority; }

    Ogre::Real getBoundingRadius() const override;
    Ogre::Real getSquaredViewDepth(const Ogre::Camera* camera) const override;
    void _updateRenderQueue(Ogre::RenderQueue* queue) override;

private:
    Ogre::Vector2 m_maxSize;
};
}
