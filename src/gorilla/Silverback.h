#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <OgreFrameListener.h>
#include <OgreVector.h>

namespace Ogre
{
class Viewport;
}

namespace Gorilla
{
class Atlas;
class Screen;
class ScreenRenderable;

// The one owner of the overlay layer: the atlases, the screens over
// viewports and the screen renderables standing in the world. Each frame it
// orders the renderables by distance to the camera and updates them.
class Silverback : public Ogre::FrameListener
{
public:
    Silverback();
    ~Silverback() override;
    Silverback(const Silverback&) = delete;
    Silverback& operator=(const Silverback&) = delete;

    // The process-wide instance; null without one.
    static Silverback* GetInstance() { return s_instance; }

    // Loads "<name>.gorilla"; a name already loaded is reported and kept.
    void LoadAtlas(const std::string& name, const std::string& group);
    Atlas* GetAtlas(const std::string& name) const;

    // Both answer null when the atlas is not loaded.
    Screen* CreateScreen(Ogre::Viewport* viewport, const std::string& atlasName);
    void DestroyScreen(Screen* screen);
    ScreenRenderable* CreateScreenRenderable(const Ogre::Vector2& maxSize, const std::string& atlasName);
    void DestroyScreenRenderable(ScreenRenderable* renderable);
    const std::vector<ScreenRenderable*>& GetScreenRenderables() const { return m_renderables; }

    bool frameStarted(const Ogre::FrameEvent& event) override;
    bool frameRenderingQueued(const Ogre::FrameEvent& event) override { return true; }
    bool frameEnded(const Ogre::FrameEvent& event) override { return true; }

private:
    static inline Silverback* s_instance = nullptr;

    std::map<std::string, std::unique_ptr<Atlas>> m_atlases;
    std::vector<Screen*> m_screens;
    std::vector<ScreenRenderable*> m_renderables;
};
}
