#include "gorilla/ScreenRenderable.h"

#include <OgreCamera.h>
#include <OgreMaterialManager.h>
#include <OgreRenderQueue.h>
#include <OgreSceneNode.h>

#include "gorilla/Atlas.h"

namespace Gorilla
{
ScreenRenderable::ScreenRenderable(const Ogre::Vector2& maxSize, Atlas* atlas)
    : LayerContainer(atlas), m_maxSize(maxSize)
{
    mBox.setInfinite();
    setMaterial(Ogre::MaterialManager::getSingleton().getByName(atlas->Get3DMaterialName()));
    CreateVertexBuffer(&mRenderOp);
}

ScreenRenderable::~ScreenRenderable() = default;

void ScreenRenderable::TransformVertices(VertexList& vertices, size_t first, size_t end)
{
    for (size_t i = first; i < end; ++i)
    {
        Ogre::Vector3& position = vertices[i].position;
        position.x = position.x * 0.01f - m_maxSize.x * 0.5f;
        position.y = m_maxSize.y * 0.5f - position.y * 0.01f;
    }
}

void ScreenRenderable::UpdateGeometry()
{
    if (!m_redrawNeeded)
        return;
    RedrawBatches(false);
    UploadBatches();
    // Refitted from every vertex, so that the box also shrinks when a shape
    // written in place got smaller; it always holds the node's origin.
    Ogre::AxisAlignedBox box(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO);
    for (const auto& entry : m_batches)
        for (const Vertex& vertex : entry.second->vertices)
            box.merge(vertex.position);
    // At least half a unit deep, so that it is never culled as flat.
    box.merge(Ogre::Vector3(0.0f, 0.0f, -0.25f));
    box.merge(Ogre::Vector3(0.0f, 0.0f, 0.25f));
    setBoundingBox(box);
    if (Ogre::SceneNode* node = getParentSceneNode())
        node->needUpdate();
}

Ogre::Real ScreenRenderable::getBoundingRadius() const
{
    if (mBox.isInfinite())
        return Ogre::Math::POS_INFINITY;
    // A radius is a length: its square would make a sign under one unit
    // across smaller than itself to the engine's sphere tests, and a large
    // one many times larger.
    return mBox.getMaximum().length();
}

Ogre::Real ScreenRenderable::getSquaredViewDepth(const Ogre::Camera* camera) const
{
    // Both points in world space.
    Ogre::Vector3 centre = mBox.isFinite() ? mBox.getCenter() : Ogre::Vector3::ZERO;
    if (Ogre::SceneNode* node = getParentSceneNode())
        centre = node->_getFullTransform() * centre;
    return camera->getDerivedPosition().squaredDistance(centre);
}

void ScreenRenderable::_updateRenderQueue(Ogre::RenderQueue* queue)
{
    queue->addRenderable(this, mRenderQueueID, mRenderQueuePriority);
}
}
