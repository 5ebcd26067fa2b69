/*
 * Draws a layered pixel surface over one viewport from inside the engine's render queue callbacks.
 * When the right queue group ends for that viewport, renderQueueEnded calls RenderOnce, which
 * refreshes size and transform, lets the container rebuild and upload its batches, and issues a
 * single render operation. TransformVertices turns pixels into clip space with the inverse sizes
 * and the transform that UpdateDimensions keeps.
 */
#include "gorilla/Screen.h"

#include <OgreCamera.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreViewport.h>

#include "gorilla/Atlas.h"

namespace Gorilla
{
namespace
{
// A viewport with zero width or height yields 0 here instead of a division by zero.
float Inverse(float value)
{
    return value != 0.0f ? 1.0f / value : 0.0f;
}
}

Screen::Screen(Ogre::Viewport* viewport, Atlas* atlas) : LayerContainer(atlas), m_viewport(viewport)
{
    if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
        m_renderSystem = root->getRenderSystem();
    if (Ogre::Camera* camera = viewport->getCamera())
        m_sceneManager = camera->getSceneManager();
    if (m_sceneManager)
        m_sceneManager->addRenderQueueListener(this);
    m_width = static_cast<float>(viewport->getActualWidth());
    m_height = static_cast<float>(viewport->getActualHeight());
    m_inverseWidth = Inverse(m_width);
    m_inverseHeight = Inverse(m_height);
    if (m_renderSystem && atlas->Get2DMaterial())
        atlas->Get2DMaterial()->load();
    CreateVertexBuffer(&m_renderOp);
}

Screen::~Screen()
{
    // Without this the scene manager would go on calling a destroyed listener.
    if (m_sceneManager)
        m_sceneManager->removeRenderQueueListener(this);
}

float Screen::GetTexelOffsetX() const
{
    return m_renderSystem ? m_renderSystem->getHorizontalTexelOffset() : 0.0f;
}

float Screen::GetTexelOffsetY() const
{
    return m_renderSystem ? m_renderSystem->getVerticalTexelOffset() : 0.0f;
}

void Screen::SetOrientation(int orientation)
{
    if (orientation < 0 || orientation > 3 || orientation == m_orientation)
        return;
    m_orientation = orientation;
    // The transform is not touched here; UpdateDimensions rebuilds it at the next draw and then
    // asks for every batch to be redone.
    m_orientationChanged = true;
}

void Screen::SetScale(const Ogre::Vector3& scale)
{
    m_scale = scale;
    m_orientationChanged = true;
}

bool Screen::UpdateDimensions()
{
    const float width = static_cast<float>(m_viewport->getActualWidth());
    const float height = static_cast<float>(m_viewport->getActualHeight());
    if (width == m_width && height == m_height && !m_orientationChanged)
        return false;
    m_width = width;
    m_height = height;
    m_inverseWidth = Inverse(width);
    m_inverseHeight = Inverse(height);
    if (m_orientation == 1 || m_orientation == 3)
    {
        // A quarter turn exchanges the sides: an 800 by 600 viewport is laid out as 600 by 800.
        std::swap(m_width, m_height);
        std::swap(m_inverseWidth, m_inverseHeight);
    }
    m_orientationChanged = false;
    m_transform.makeTransform(Ogre::Vector3::ZERO, m_scale,
                              Ogre::Quaternion(Ogre::Degree(90.0f * m_orientation), Ogre::Vector3::UNIT_Z));
    return true;
}

void Screen::TransformVertices(VertexList& vertices, size_t first, size_t end)
{
    const bool identity = m_transform == Ogre::Matrix4::IDENTITY;
    for (size_t i = first; i < end; ++i)
    {
        Ogre::Vector3& position = vertices[i].position;
        // Pixels become the range -1 to 1 with y turned upwards: on 800 by 600, (200, 150) becomes
        // (-0.5, 0.5). The result overwrites the input, so each vertex must pass through once.
        position.x = position.x * m_inverseWidth * 2.0f - 1.0f;
        position.y = 1.0f - position.y * m_inverseHeight * 2.0f;
        if (!identity)
            position = m_transform * position;
    }
}

void Screen::renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String& invocation, bool& repeat)
{
    // The scene manager reports every queue group of every viewport it draws, so both are checked
    // to draw the surface in its own place.
    if (queueGroupId != kRenderQueue || !m_renderSystem || m_renderSystem->_getViewport() != m_viewport || !m_visible ||
        m_layers.empty())
        return;
    RenderOnce();
}

void Screen::RenderOnce()
{
    // This must come before the count is read, since it brings the vertices up to date.
    RenderVertices(UpdateDimensions());
    if (GetVertexCount() == 0 || !m_renderSystem || !m_sceneManager)
        return;
    m_sceneManager->_setPass(m_atlas->Get2DPass());
    // The vertices are already in clip space, so all three matrices must be identity or they would
    // be transformed again.
    m_renderSystem->_setWorldMatrix(Ogre::Matrix4::IDENTITY);
    m_renderSystem->_setViewMatrix(Ogre::Matrix4::IDENTITY);
    m_renderSystem->_setProjectionMatrix(Ogre::Matrix4::IDENTITY);
    m_renderSystem->_render(m_renderOp);
}
}
