// Frames of the game's window (under Xvfb): the frame limit holds frames
// apart, every scene's queues start empty, the GPU flush starts as the
// options ask, and closing the window asks the game to end once while the
// window stays until the game has shut down.
#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreRenderQueue.h>
#include <OgreRenderQueueSortingGrouping.h>
#include <OgreRenderSystemCapabilities.h>
#include <OgreRenderWindow.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cstdint>
#include <string>

#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "render/GpuCommandBufferFlush.h"
#include "render/GraphicsSystem.h"
#include "support/GameWindow.h"
#include "support/TestSupport.h"

namespace
{
int Count(const std::string& text, const std::string& line)
{
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

// The priority groups a scene's render queue still holds.
int QueuedGroups(Ogre::SceneManager* scene)
{
    int groups = 0;
    for (const auto& group : scene->getRenderQueue()->_getQueueGroups())
        if (group)
            for (auto it = group->getIterator(); it.hasMoreElements(); it.getNext())
                ++groups;
    return groups;
}

std::string LogText()
{
    LogSystem::Get()->Flush();
    return ReadTextFile(LogSystem::Get()->GetLogFolder() + "/talmirek.log");
}
}

TEST(RenderFrameWindow, AFrameLimitOf30KeepsEveryFrame33MillisecondsApart)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    GameWindow window;
    GraphicsSystem& graphics = *GraphicsSystem::Get();
    const TimeSystem& time = *TimeSystem::Get();
    OptionSystem::Get()->m_maxFramesPerSecond = 30.0f;
    graphics.RenderFrame();
    uint32_t last = time.GetTimerMilliseconds();
    for (int frame = 0; frame < 4; ++frame)
    {
        graphics.RenderFrame();
        const uint32_t now = time.GetTimerMilliseconds();
        // The clock is read to the millisecond on either side of the wait.
        EXPECT_GE(now - last, 32u) << frame;
        last = now;
    }
}

TEST(RenderFrameWindow, ClosingTheWindowAsksTheGameToEndOnceAndTheWindowStays)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    GameWindow window;
    GraphicsSystem& graphics = *GraphicsSystem::Get();
    ASSERT_FALSE(GameRun::Get()->ShouldQuit());
    EXPECT_FALSE(graphics.windowClosing(window.Window())) << "the engine never closes the window itself";
    EXPECT_FALSE(graphics.windowClosing(window.Window()));
    EXPECT_TRUE(GameRun::Get()->ShouldQuit());
    EXPECT_FALSE(window.Window()->isClosed());
    EXPECT_EQ(Count(LogText(), "GameSystem::RequestShutdown"), 1);
}

// With several scenes, what a scene queued for a frame it drew goes before
// the next frame even when the scene is not drawn again.
TEST(RenderFrameWindow, WithSeveralScenesEveryFrameStartsFromEmptyQueues)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    GameWindow window;
    GraphicsSystem& graphics = *GraphicsSystem::Get();
    Ogre::SceneManager* other = graphics.CreateSceneManager("RenderFrameWindowTest");
    Ogre::Camera* camera = other->createCamera("RenderFrameWindowTest");
    camera->setNearClipDistance(0.1f);
    other->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
    other->getRootSceneNode()
        ->createChildSceneNode(Ogre::Vector3(0, 0, -300))
        ->attachObject(other->createEntity(Ogre::SceneManager::PT_SPHERE));
    window.Window()->addViewport(camera, 5);
    graphics.RenderFrame();
    EXPECT_GT(QueuedGroups(other), 0);
    window.Window()->removeViewport(5);
    graphics.RenderFrame();
    EXPECT_EQ(QueuedGroups(other), 0);
    graphics.DestroySceneManager(other);
}

TEST(RenderFrameWindow, TheFlushStartsOnEveryCardButTheOneTheVendorRuleSpares)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    GameWindow window;
    GraphicsSystem& graphics = *GraphicsSystem::Get();
    OptionSystem& options = *OptionSystem::Get();
    GpuCommandBufferFlush& flush = graphics.GetGpuCommandBufferFlush();
    flush.stop();
    options.m_enableGpuCommandBufferFlush = false;
    options.m_gpuVendorMode = graphics.GetGpuVendor();
    graphics.StartGpuFlushIfAsked();
    EXPECT_FALSE(flush.IsStarted()) << "this card is the one spared";

    options.m_gpuVendorMode = Ogre::GPU_AMD;
    ASSERT_NE(graphics.GetGpuVendor(), Ogre::GPU_AMD)
        << Ogre::RenderSystemCapabilities::vendorToString(static_cast<Ogre::GPUVendor>(graphics.GetGpuVendor()));
    graphics.StartGpuFlushIfAsked();
    EXPECT_TRUE(flush.IsStarted());
    EXPECT_TRUE(options.m_enableGpuCommandBufferFlush);
    flush.stop();
}

TEST(RenderFrameWindow, AResizeBeforeTheGameHasStartedIsIgnored)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    GameWindow window;
    ASSERT_FALSE(GameRun::Get()->IsInitialized());
    GraphicsSystem::Get()->windowResized(window.Window());
    EXPECT_EQ(Count(LogText(), "windowResized"), 0);
}
