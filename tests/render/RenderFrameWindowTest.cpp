// Frames of the game's window (under Xvfb): the frame limit holds frames
// apart, and closing the window asks the game to end once while the window
// stays until the game has shut down.
#include <gtest/gtest.h>

#include <OgreRenderWindow.h>

#include <cstdint>
#include <string>

#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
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
    LogSystem::Get()->Flush();
    const std::string log = ReadTextFile(LogSystem::Get()->GetLogFolder() + "/talmirek.log");
    EXPECT_EQ(Count(log, "GameSystem::RequestShutdown"), 1);
}
