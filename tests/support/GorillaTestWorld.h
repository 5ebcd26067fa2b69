#pragma once
// The overlay layer without a window: the engine's root with buffers and
// textures in system memory, a small atlas file of the test's own on a
// texture of known size, and a scene to hang screen renderables on.
#include <memory>
#include <string>

#include <OgreRenderTarget.h>
#include <OgreTextureManager.h>

#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace Gorilla
{
class Atlas;
class Silverback;
}
namespace Ogre
{
class SceneManager;
}

// Every line the tests rely on, in the atlas file's own text form.
extern const char* const kTestAtlas;

class GorillaTestWorld
{
public:
    static constexpr int kTextureWidth = 256;
    static constexpr int kTextureHeight = 128;

    GorillaTestWorld();
    ~GorillaTestWorld();

    Gorilla::Silverback& Silverback() const { return *m_silverback; }
    // The atlas "test" (kTestAtlas on "atlas.png").
    Gorilla::Atlas* Atlas() const;
    // Writes another atlas file into the test's resource group.
    void WriteAtlas(const std::string& name, const std::string& text);
    Ogre::SceneManager* Scene() const { return m_sceneManager; }
    int Asserts() const { return m_log.Asserts(); }
    std::string LogText() const { return m_log.Text(); }
    static const std::string kGroup;

private:
    InitialisedLog m_log;
    // The signs are ordered by their distance from the camera, which the
    // camera system gives (made, not initialised: at the origin).
    TestSystems m_systems{"CameraSystem"};
    TempDir m_dir;
    HeadlessRoot m_root;
    std::unique_ptr<Ogre::DefaultTextureManager> m_textures;
    std::unique_ptr<Gorilla::Silverback> m_silverback;
    Ogre::SceneManager* m_sceneManager = nullptr;
};

// A render target that only has a size, for a screen's viewport.
class SizedTarget : public Ogre::RenderTarget
{
public:
    SizedTarget(unsigned width, unsigned height);
    void copyContentsToMemory(const Ogre::Box& src, const Ogre::PixelBox& dst, FrameBuffer buffer) override {}
    bool requiresTextureFlipping() const override { return false; }
};
