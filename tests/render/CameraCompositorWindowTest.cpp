// The compositors a new camera puts on the game's window (under Xvfb, on the
// game's compositor scripts): a scene's own compositors are drawn with its
// story listening to their passes.
#include <gtest/gtest.h>

#include <OgreCompositorChain.h>
#include <OgreCompositorInstance.h>
#include <OgreCompositorManager.h>
#include <OgreSceneManager.h>

#include <string>
#include <vector>

#include "core/LogSystem.h"
#include "render/CameraSystem.h"
#include "render/CameraWorld.h"
#include "support/GameWindow.h"
#include "world/Scene.h"

namespace
{
// A story that notes the material of each pass it is told is about to be
// drawn.
class ListeningStory : public Ogre::CompositorInstance::Listener
{
public:
    void notifyMaterialRender(Ogre::uint32 passId, Ogre::MaterialPtr& material) override
    {
        renderedMaterials.push_back(material ? material->getName() : std::string());
    }
    std::vector<std::string> renderedMaterials;
};

// A station whose scene file names the dream's grey view as its compositor.
class CompositorScene : public CameraWorld
{
public:
    explicit CompositorScene(Ogre::SceneManager* manager) : m_manager(manager) {}
    Ogre::SceneManager* GetSceneManager() const override { return m_manager; }
    int GetKind() const override { return Scene::KindStation; }
    bool FindObject(MID mid, CameraTarget& target) const override { return false; }
    std::vector<std::string> GetCompositors() const override { return {"B&W"}; }
    Ogre::CompositorInstance::Listener* GetScriptListener() const override { return story; }

    ListeningStory* story = nullptr;

private:
    Ogre::SceneManager* m_manager;
};

bool ViewportHasCompositor(const char* name)
{
    Ogre::Viewport* viewport = CameraSystem::Get()->GetViewport();
    Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
    if (!viewport || !compositors.hasCompositorChain(viewport))
        return false;
    Ogre::CompositorInstance* instance = compositors.getCompositorChain(viewport)->getCompositor(name);
    return instance && instance->getEnabled();
}
}

TEST(CameraCompositorWindow, TheScenesOwnCompositorIsDrawnWithItsStoryListening)
{
    GameWindow window;
    CompositorScene scene(window.Scene());
    CameraSystem* cameras = CameraSystem::Get();
    cameras->SetWorld(&scene);
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();

    // A scene with a story, and one without.
    ListeningStory story;
    for (ListeningStory* listener : {&story, static_cast<ListeningStory*>(nullptr)})
    {
        SCOPED_TRACE(listener ? "with a story" : "without a story");
        scene.story = listener;
        cameras->CreateCamera(CameraSystem::CameraType_Basic);
        ASSERT_NE(cameras->GetViewport(), nullptr);
        EXPECT_TRUE(ViewportHasCompositor("B&W"));
        story.renderedMaterials.clear();
        window.Render(2);
        // The grey view's one pass, each frame (on a copy of its material
        // that the compositor makes for itself).
        EXPECT_EQ(story.renderedMaterials.size(), listener ? 2u : 0u);
    }
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts);
    cameras->DestroyCamera();
    cameras->SetWorld(nullptr);
}
