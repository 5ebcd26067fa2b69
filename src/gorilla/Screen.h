#pragma once
#include <OgreMatrix4.h>
#include <OgreRenderOperation.h>
#include <OgreRenderQueueListener.h>

#include "gorilla/LayerContainer.h"

namespace Ogre
{
class RenderSystem;
class SceneManager;
class Viewport;
}

namespace Gorilla
{
// A surface laid over one viewport in pixels (top-left origin, y down),
// drawn at the end of the overlay render queue group (100) when the render
// system draws that viewport.
class Screen : public LayerContainer, public Ogre::RenderQueueListener
{
public:
    static constexpr Ogre::uint8 kRenderQueue = 100;

    Screen(Ogre::Viewport* viewport, Atlas* atlas);
    ~Screen() override;

    float GetTexelOffsetX() const override;
    float GetTexelOffsetY() const override;
    void TransformVertices(VertexList& vertices, size_t first, size_t end) override;

    void renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String& invocation, bool& repeat) override;

    // Refreshes the size and transform after a viewport resize or a turn;
    // true when every batch must then be rebuilt.
    bool UpdateDimensions();
    // Uploads what changed and draws the surface.
    void RenderOnce();

    Ogre::Viewport* GetViewport() const { return m_viewport; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    int GetOrientation() const { return m_orientation; }
    // 0 to 3: a turn of 0, 90, 180 or 270 degrees.
    void SetOrientation(int orientation);
    void SetScale(const Ogre::Vector3& scale);

private:
    Ogre::RenderOperation m_renderOp;
    Ogre::SceneManager* m_sceneManager = nullptr;
    Ogre::RenderSystem* m_renderSystem = nullptr;
    Ogre::Viewport* m_viewport;
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_inverseWidth = 0.0f;
    float m_inverseHeight = 0.0f;
    int m_orientation = 0;
    bool m_orientationChanged = false;
    Ogre::Vector3 m_scale = Ogre::Vector3::UNIT_SCALE;
    bool m_visible = true;
    Ogre::Matrix4 m_transform = Ogre::Matrix4::IDENTITY;
};
}
