// The diagnostics on a driven clock: frame timers and their two-second
// maximum, the timer report with its path-solve line, positions in the text,
// the frame's text while paused, the position spew into the console, and
// call stacks in the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/ConsoleSystem.h"
#include "console/DiagnosticsSystem.h"
#include "console/DiagnosticsWorld.h"
#include "console/StackWalkerLog.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace
{
// A game of one object that can be made to vanish, on a planet's surface.
class OneObjectWorld : public DiagnosticsWorld
{
public:
    // Returns nothing for a foreign MID or once gone is set, so a test makes the object vanish
    // between two ticks by flipping one flag.
    std::optional<std::string> GetObjectReport(MID mid) const override
    {
        if (mid != kMID || gone)
            return std::nullopt;
        return std::string("Rover  MID:7\n");
    }
    std::optional<std::string> GetSpewLine(MID mid) const override
    {
        if (mid != kMID || gone)
            return std::nullopt;
        // The spew test counts console lines by the prefix "Rover: ", so the colon must stay; the
        // report above has blanks there and cannot be counted by mistake.
        return std::string("Rover: Velmora Prime, pos=:Vector3(1, 2, 3)");
    }
    std::string GetPositionText() const override { return "unknown"; }
    bool IsInLandscape() const override { return true; }
    std::optional<size_t> GetBatchCount() const override { return std::nullopt; }
    std::optional<Ogre::RenderTarget::FrameStats> GetFrameStats() const override { return std::nullopt; }
    // Keeps the last MID handed over, so a test can see that choosing a diagnosed object reached
    // the world.
    void MarkDiagnosedMID(MID mid) override { marked = mid; }

    // Must not be 0, because the tests read 0 as "no object" once the diagnosed or spewed one is
    // gone.
    static constexpr MID kMID = 7;
    bool gone = false;
    MID marked = 0;
};

class Diagnostics : public ::testing::Test
{
protected:
    // Members are built before this body and destroyed after the destructor's body, so both writes
    // to the option happen while the systems named in m_systems are still held.
    Diagnostics() { OptionSystem::Get()->m_enableDiagnostics = true; }
    ~Diagnostics() override { OptionSystem::Get()->m_enableDiagnostics = false; }

    static DiagnosticsSystem* diagnostics() { return DiagnosticsSystem::Get(); }
    static TimeSystem* clock() { return TimeSystem::Get(); }

    // Declaration order is construction order: the log comes first and goes last, and the world
    // lives inside the lifetime of the systems.
    ScopedLog m_log;
    TestSystems m_systems{"OptionSystem", "TimeSystem", "SoundSystem", "ConsoleSystem", "DiagnosticsSystem"};
    OneObjectWorld m_world;
};
}

TEST(FrameTimers, TheMaximumHoldsForTwoSecondsThenRestartsFromTheNextStop)
{
    FrameTimer timer;
    // The rows share one timer and must stay in order. The two seconds count from the stop that
    // set the maximum, 1140; if the shorter runs ending at 1510 and 3110 renewed it, 40 would
    // still stand at 3162.
    const struct
    {
        uint32_t start;
        uint32_t stop;
        uint32_t last;
        uint32_t maximum;
    } steps[] = {
        {1000, 1005, 5, 5},   {1100, 1140, 40, 40},
        {1500, 1510, 10, 40}, {3100, 3110, 10, 40},  // 1,970 ms after the 40 ms run: still held
        {3150, 3162, 12, 12},                        // 2,022 ms after it: the maximum starts again
        {3200, 3203, 3, 12},
    };
    for (const auto& step : steps)
    {
        timer.Start(step.start);
        timer.Stop(step.stop);
        EXPECT_EQ(timer.lastDuration, step.last) << step.stop;
        EXPECT_EQ(timer.maximum, step.maximum) << step.stop;
    }
}

TEST_F(Diagnostics, TimersCountOnlyWhileOnAndAStopWithoutAStartIsNotListed)
{
    diagnostics()->StartTimer("Graphics");
    diagnostics()->StopTimer("Graphics");
    EXPECT_TRUE(diagnostics()->GetTimers().empty()) << "timers off";
    diagnostics()->SetTimersOn(true);
    // A stop for an unknown name must not create an entry, or the report would list a timer that
    // never ran.
    diagnostics()->StopTimer("Never");
    EXPECT_EQ(diagnostics()->GetTimers().count("Never"), 0u);
    diagnostics()->StartTimer("UI");
    EXPECT_TRUE(diagnostics()->IsTimerRunning("UI"));
    diagnostics()->StopTimer("UI");
    EXPECT_FALSE(diagnostics()->IsTimerRunning("UI"));
    const std::string report = diagnostics()->BuildTimerReport();
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // report begins with its heading.
    EXPECT_EQ(report.rfind("Timer Diagnostics\n", 0), 0u) << report;
    EXPECT_EQ(report.find("Never"), std::string::npos) << report;
}

TEST_F(Diagnostics, PathSolvesOfTheLastSecondGetAStarForEveryStartedTenAboveTen)
{
    // Stars are the solves above ten, divided by ten and rounded up: 10 gives none, 11 is one
    // above and gives one, 37 is 27 above and gives three.
    const struct
    {
        int solves;
        std::string line;
    } cases[] = {{10, "microPather::Solve 10/sec\n"},
                 {11, "*microPather::Solve 11/sec\n"},
                 {37, "***microPather::Solve 37/sec\n"},
                 {0, "microPather::Solve 0/sec\n"}};
    float second = 5.0f;
    for (const auto& c : cases)
    {
        // Cases lie ten seconds apart, so the first solve of a case also closes the window that
        // the previous case's closing solve opened, and the count starts afresh.
        clock()->SetGameTime(second);
        for (int i = 0; i < c.solves; ++i)
            diagnostics()->CountPathSolve();
        // The first solve of the next second closes this one.
        clock()->SetGameTime(second + 1.2f);
        diagnostics()->CountPathSolve();
        // The rate changes only when a later solve closes a window. With 0 solves at 35 s, the
        // call at 36.2 s closes the window opened at 26.2 s by the closing solve of the 37 case,
        // which holds just that one solve, hence 1.
        EXPECT_EQ(diagnostics()->GetPathSolvesPerSecond(), c.solves == 0 ? 1 : c.solves);
        if (c.solves != 0)
        {
            const std::string report = diagnostics()->BuildTimerReport();
            EXPECT_NE(report.find("Timer Diagnostics\n" + c.line), std::string::npos) << report;
        }
        second += 10.0f;
    }
}

TEST_F(Diagnostics, PositionsShowOneDecimalOnlyCloseToTheOrigin)
{
    // The limit is on the squared length and 10 itself is already far: 9 + 1 gives whole numbers.
    // -2.25 is exact in binary and so a true tie, which the expected text rounds to the even
    // digit, -2.2.
    const struct
    {
        Ogre::Vector3 v;
        std::string text;
    } cases[] = {
        {{1.0f, 0.0f, 0.0f}, "x=1.0 y=0.0 z=0.0"},    {{0.0f, 100.0f, 0.0f}, "x=0 y=100 z=0"},
        {{3.0f, 0.99f, 0.0f}, "x=3.0 y=1.0 z=0.0"},  // squared length 9.98
        {{3.0f, 1.0f, 0.0f}, "x=3 y=1 z=0"},         // squared length 10
        {{-2.25f, 0.0f, 0.0f}, "x=-2.2 y=0.0 z=0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiagnosticsSystem::FormatPosition(c.v), c.text);
}

TEST_F(Diagnostics, AppendsNeedDiagnosticsAndTheDiagnosedObject)
{
    diagnostics()->SetDiagnosedMID(OneObjectWorld::kMID);
    EXPECT_EQ(m_world.marked, OneObjectWorld::kMID) << "the name tag marks it";
    // MID 3 is not the diagnosed object, so its text is dropped; the two calls for kMID and the
    // plain append then join into "mine 42" and a line break.
    diagnostics()->AppendTextForMID(3, "other\n");
    diagnostics()->AppendTextForMID(OneObjectWorld::kMID, "mine ");
    diagnostics()->AppendIntForMID(42, OneObjectWorld::kMID);
    diagnostics()->AppendText("\n");
    EXPECT_EQ(diagnostics()->GetDiagnosis(), "mine 42\n");
    // Turning the option off blocks further appends but keeps the text gathered so far.
    OptionSystem::Get()->m_enableDiagnostics = false;
    diagnostics()->AppendText("off");
    diagnostics()->AppendInt(1);
    EXPECT_EQ(diagnostics()->GetDiagnosis(), "mine 42\n");
}

TEST_F(Diagnostics, AGoneDiagnosedObjectIsForgotten)
{
    diagnostics()->SetDiagnosedMID(OneObjectWorld::kMID);
    // A tick with the object still present must keep the choice; only the tick after it has gone
    // resets the MID to 0.
    diagnostics()->Tick();
    EXPECT_EQ(diagnostics()->GetDiagnosedMID(), OneObjectWorld::kMID);
    m_world.gone = true;
    diagnostics()->Tick();
    EXPECT_EQ(diagnostics()->GetDiagnosedMID(), 0);
}

TEST_F(Diagnostics, TheSpewPrintsOnceAnIntervalOfGameTimeAndEndsWithItsObject)
{
    ConsoleSystem* console = ConsoleSystem::Get();
    // Recounts the whole console output on each call, so the expected numbers in the steps are
    // running totals, not prints per tick.
    const auto spews = [&] {
        int count = 0;
        for (const std::string& line : console->GetOutput())
            count += line.rfind("Rover: ", 0) == 0;
        return count;
    };
    diagnostics()->SetSpewInterval(3.0f);
    clock()->SetGameTime(10.0f);
    diagnostics()->SetSpewMID(OneObjectWorld::kMID);
    // The first tick prints at once, and the next print is due when three full seconds have passed
    // since the last: 12.9 is too early, 13.0 is just enough, 15.5 is 2.5 after that and 16.1 is
    // 3.1 after. Repeated times show that ticks on a standing clock print nothing more.
    const struct
    {
        float time;
        int spews;
    } steps[] = {{10.0f, 1}, {10.0f, 1}, {11.0f, 1}, {12.9f, 1}, {13.0f, 2}, {13.0f, 2}, {15.5f, 2}, {16.1f, 3}};
    for (const auto& step : steps)
    {
        clock()->SetGameTime(step.time);
        diagnostics()->Tick();
        EXPECT_EQ(spews(), step.spews) << step.time;
    }
    m_world.gone = true;
    // 3.9 seconds after the print at 16.1, so a line is due when the object is found missing; the
    // closing message comes instead and the spew MID is cleared.
    clock()->SetGameTime(20.0f);
    diagnostics()->Tick();
    EXPECT_EQ(console->GetOutput().back(), "SpewPositions mobile died.");
    EXPECT_EQ(diagnostics()->GetSpewMID(), 0);
}

TEST(CallStacks, FramesAreWordedWithTheirFallbacksAndCutToTheLine)
{
    stackwalk::CallstackEntry bare;
    bare.address = reinterpret_cast<const void*>(0x1234);
    // The text of %p differs between platforms, so the expected address is made with the same
    // format instead of being written out.
    char address[32];
    std::snprintf(address, sizeof(address), "%p", bare.address);
    EXPECT_EQ(StackWalkerLog::FormatEntry(bare), std::string(address) +
                                                     " ((module-name not available)): (filename not available): "
                                                     "(function-name not available)");

    // Names are tried from the most readable down: undecoratedName hides the raw name here, and
    // fullyUndecoratedName hides both below. Once a source file is known, file and line replace
    // address and module.
    stackwalk::CallstackEntry named = bare;
    named.moduleName = "talmirek";
    named.name = "_ZN4Ship4TickEf";
    named.undecoratedName = "Ship::Tick";
    EXPECT_EQ(StackWalkerLog::FormatEntry(named),
              std::string(address) + " (talmirek): (filename not available): Ship::Tick");
    named.fullyUndecoratedName = "Ship::Tick(float)";
    named.lineFileName = "src/objects/Ship.cpp";
    named.lineNumber = 120;
    EXPECT_EQ(StackWalkerLog::FormatEntry(named), "src/objects/Ship.cpp (120): Ship::Tick(float)");

    // A 3000-letter name overruns the line; the result stops one short of kLineSize and still ends
    // inside the name, with no line break added.
    stackwalk::CallstackEntry huge = bare;
    huge.fullyUndecoratedName = std::string(3000, 'n');
    const std::string line = StackWalkerLog::FormatEntry(huge);
    EXPECT_EQ(line.size(), StackWalkerLog::kLineSize - 1);
    EXPECT_EQ(line.back(), 'n');
}

TEST(CallStacks, AWalkWritesTheCallersFramesAsErrorLines)
{
    ScopedLog log;
    StackWalkerLog::WriteCallStack();
    const std::string text = log.Text();
    EXPECT_GE(CountOccurrences(text, "(filename not available)"), 3) << text;
    // The opening bracket is left out of the search, so the module may be logged with a path
    // before its name.
    EXPECT_NE(text.find("talmirek_tests): (filename not available)"), std::string::npos)
        << "the frames of this program, by its module";
    // The second argument decides whether the parameter list is kept. A name that is not mangled,
    // such as main, comes back unchanged.
    EXPECT_EQ(stackwalk::Demangle("_ZN4Ship4TickEf", true), "Ship::Tick(float)");
    EXPECT_EQ(stackwalk::Demangle("_ZN4Ship4TickEf", false), "Ship::Tick");
    EXPECT_EQ(stackwalk::Demangle("main", false), "main");
}
