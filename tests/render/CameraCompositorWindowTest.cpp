// The compositors a new camera puts on the game's window (under Xvfb, on the
// game's compositor scripts): a scene's own compositors are drawn with its
// story listening to their passes; the brightness, radial blur, EMP and
// black hole effects come and go as the game asks for them.
#include <gtest/gtest.h>

#include <OgreCompositorChain.h>
#include <OgreCompositorInstance.h>
#include <OgreCompositorManager.h>
#include <OgreSceneManager.h>

#include <string>
#include <vector>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "render/GraphicsSystem.h"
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
    // Ogre calls this just before a compositor pass draws its quad. A null material is noted as an
    // empty name, so the length of the list still equals the number of passes told.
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
    int GetKind() const override { return kind; }
    // This scene holds no objects, so nothing can be looked up and target is left as the caller
    // passed it.
    bool FindObject(MID mid, CameraTarget& target) const override { return false; }
    std::vector<std::string> GetCompositors() const override { return {"B&W"}; }
    Ogre::CompositorInstance::Listener* GetScriptListener() const override { return story; }

    // Not owned. The camera asks for it through GetScriptListener, so it is set before
    // CreateCamera; null stands for a scene without a story.
    ListeningStory* story = nullptr;
    int kind = Scene::KindStation;

private:
    Ogre::SceneManager* m_manager;
};

// Finds a compositor by name whether it is enabled or not, and gives null without a viewport,
// chain or match. The chain is asked for with hasCompositorChain first, because getCompositorChain
// would make an empty one for a viewport that has none.
Ogre::CompositorInstance* ViewportCompositor(const char* name)
{
    Ogre::Viewport* viewport = CameraSystem::Get()->GetViewport();
    Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
    if (!viewport || !compositors.hasCompositorChain(viewport))
        return nullptr;
    return compositors.getCompositorChain(viewport)->getCompositor(name);
}

// Stricter than ViewportCompositor: a compositor that sits in the chain but is switched off counts
// as absent here.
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
    // The cast gives both entries of the list the same type; a bare nullptr beside &story would
    // not compile in a range-for.
    for (ListeningStory* listener : {&story, static_cast<ListeningStory*>(nullptr)})
    {
        SCOPED_TRACE(listener ? "with a story" : "without a story");
        scene.story = listener;
        cameras->CreateCamera(CameraSystem::CameraType_Basic);
        ASSERT_NE(cameras->GetViewport(), nullptr);
        EXPECT_TRUE(ViewportHasCompositor("B&W"));
        // Emptied before drawing, so that the second round starts from zero and must stay there,
        // while the first counts its own two frames.
        story.renderedMaterials.clear();
        window.Render(2);
        // The grey view's one pass, each frame (on a copy of its material
        // that the compositor makes for itself).
        EXPECT_EQ(story.renderedMaterials.size(), listener ? 2u : 0u);
    }
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts);
    // The camera goes while the scene, the story and the window are still alive, since all three
    // are locals that die at the end of the test.
    cameras->DestroyCamera();
    cameras->SetWorld(nullptr);
}

namespace
{
// The game's window with a camera in a star system.
class CameraEffectsWindow : public ::testing::Test
{
protected:
    CameraEffectsWindow()
    {
        // The kind is set before the camera is made, because the radial blur compositor is added
        // with a star system's camera.
        m_scene.kind = Scene::KindStellar;
        CameraSystem::Get()->SetWorld(&m_scene);
        CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic);
        // Counted after the camera is made, so that NewAsserts tells of the test's own calls and
        // not of the setup.
        m_asserts = LogSystem::Get()->GetCountedAssertTotal();
    }
    // Brightness and the story flag live in systems reached through Get, not in this fixture, so
    // they are put back by hand. The world is taken away last, before m_scene is destroyed with
    // the members.
    ~CameraEffectsWindow() override
    {
        GraphicsSystem::Get()->ResetBrightness();
        CameraSystem::Get()->SetStorySequenceRunning(false);
        CameraSystem::Get()->DestroyCamera();
        CameraSystem::Get()->SetWorld(nullptr);
    }
    int NewAsserts() const { return LogSystem::Get()->GetCountedAssertTotal() - m_asserts; }

    GameWindow m_window;
    // Must stay declared after m_window, whose scene manager its initialiser reads; members are
    // built in the order they are declared.
    CompositorScene m_scene{m_window.Scene()};
    int m_asserts = 0;
};
}

TEST_F(CameraEffectsWindow, TheEmpFadesOverItsSecondsAndTheFirstTickAtItsEndTakesItOff)
{
    CameraSystem* cameras = CameraSystem::Get();
    TimeSystem* time = TimeSystem::Get();
    // The intensity falls in a straight line over the 2 seconds: at 0.5 s it is 1 - 0.5 / 2 =
    // 0.75, and at 1.99 s it is 0.005.
    cameras->StartEmpEffect(2.0f);
    ASSERT_NE(ViewportCompositor("EMP"), nullptr);
    EXPECT_TRUE(ViewportHasCompositor("EMP"));
    const struct
    {
        float at, intensity;
        bool on;
    } steps[] = {
        {0.0f, 1.0f, true}, {0.5f, 0.75f, true}, {1.5f, 0.25f, true}, {1.99f, 0.005f, true}, {2.01f, 0.0f, false}};
    float now = 0.0f;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.at);
        // The clock takes a difference, not a time: the steps add 0, 0.5, 1, 0.49 and 0.02
        // seconds.
        time->AddGameTime(step.at - now);
        now = step.at;
        if (step.on)
        {
            EXPECT_NEAR(cameras->GetEmpIntensity(), step.intensity, 1e-3f);
        }
        // The fade follows the game clock moved above, not this frame length; the tick is what
        // takes the compositor off once the 2 seconds have passed.
        cameras->Tick(0.016f);
        EXPECT_EQ(ViewportCompositor("EMP") != nullptr, step.on);
        EXPECT_EQ(cameras->IsEmpRunning(), step.on);
    }
    // A length of no time is refused.
    cameras->StartEmpEffect(0.0f);
    EXPECT_EQ(ViewportCompositor("EMP"), nullptr);
    EXPECT_EQ(NewAsserts(), 1);
}

TEST_F(CameraEffectsWindow, RadialBlurFollowsItsAmountExceptWhileAStorySequenceRuns)
{
    CameraSystem* cameras = CameraSystem::Get();
    // Added with the star system's camera, off.
    ASSERT_NE(ViewportCompositor("RadialBlur"), nullptr);
    EXPECT_FALSE(ViewportHasCompositor("RadialBlur"));
    cameras->SetRadialBlur(0.3f);
    EXPECT_TRUE(ViewportHasCompositor("RadialBlur"));
    EXPECT_FLOAT_EQ(cameras->GetRadialBlurAmount(), 0.3f);
    cameras->SetStorySequenceRunning(true);
    cameras->SetRadialBlur(0.0f);
    // The request for 0 was dropped whole: neither the compositor nor the stored amount moved. The
    // same request works again once the sequence flag is off.
    EXPECT_TRUE(ViewportHasCompositor("RadialBlur"));
    EXPECT_FLOAT_EQ(cameras->GetRadialBlurAmount(), 0.3f);
    cameras->SetStorySequenceRunning(false);
    cameras->SetRadialBlur(0.0f);
    EXPECT_FALSE(ViewportHasCompositor("RadialBlur"));
    m_window.Render(1);
    EXPECT_EQ(NewAsserts(), 0);
}

TEST_F(CameraEffectsWindow, TheBlackHoleIsAddedOnceAndLaterRequestsOnlyChangeItsIntensity)
{
    CameraSystem* cameras = CameraSystem::Get();
    cameras->SetBlackHoleEffect(0.3f);
    Ogre::CompositorInstance* pre = ViewportCompositor("BlackHolePre");
    Ogre::CompositorInstance* post = ViewportCompositor("BlackHolePost");
    ASSERT_NE(pre, nullptr);
    ASSERT_NE(post, nullptr);
    EXPECT_TRUE(pre->getEnabled() && post->getEnabled());
    // The chain's length is compared as well as the pointer, because a second copy under the same
    // name could hide behind the first one found.
    const size_t chain =
        Ogre::CompositorManager::getSingleton().getCompositorChain(cameras->GetViewport())->getNumCompositors();
    cameras->SetBlackHoleEffect(0.7f);
    EXPECT_EQ(ViewportCompositor("BlackHolePre"), pre);
    EXPECT_EQ(Ogre::CompositorManager::getSingleton().getCompositorChain(cameras->GetViewport())->getNumCompositors(),
              chain);
    EXPECT_FLOAT_EQ(cameras->GetBlackHoleIntensity(), 0.7f);
    // Outside 0..1: refused.
    cameras->SetBlackHoleEffect(1.5f);
    // The refused 1.5 leaves the 0.7 of the last good request in place instead of being clamped to
    // 1, and counts one assert.
    EXPECT_FLOAT_EQ(cameras->GetBlackHoleIntensity(), 0.7f);
    EXPECT_EQ(NewAsserts(), 1);
    m_window.Render(1);
}

TEST_F(CameraEffectsWindow, OnlyABrightnessOffItsMiddleAddsTheBrightnessCompositor)
{
    // The middle is 0.5. A distance of 0.009 still counts as the middle, one of 0.02 does not, and
    // darker values count as well as brighter ones.
    const struct
    {
        float brightness;
        bool added;
    } cases[] = {{0.5f, false}, {0.509f, false}, {0.52f, true}, {0.3f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.brightness);
        GraphicsSystem::Get()->SetBrightness(c.brightness);
        // Made anew for every case, after the brightness is set, so that the new camera's
        // compositors are chosen with that value.
        CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic);
        EXPECT_EQ(ViewportHasCompositor("Brightness"), c.added);
    }
    m_window.Render(1);
    EXPECT_EQ(NewAsserts(), 0);
}
