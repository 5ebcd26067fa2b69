// Console and diagnostics benchmark: the console's caption rebuilt over an
// output of 100,000 lines (the redraw joins only the 19 shown), and a
// frame's diagnostics hooks, 15 timer pairs and 200 appends, with the
// diagnostics off and on. Prints the microseconds of each (median). Fails
// when a redraw takes 50 us or more, a frame's hooks 5 us or more while off
// or 100 us or more while on, or the caption is not the last lines.
#include <cstdio>
#include <string>
#include <vector>

#include <OgreLog.h>
#include <OgreLogManager.h>

#include "BenchTiming.h"
#include "console/ConsoleSystem.h"
#include "console/DiagnosticsSystem.h"
#include "core/OptionSystem.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace
{
constexpr int kLines = 100000;
// An odd number, so that the median is a single middle sample.
constexpr int kRounds = 2001;
constexpr int kTimers = 15;
constexpr int kAppends = 200;
constexpr double kRedrawLimitUs = 50.0;
constexpr double kOffLimitUs = 5.0;
constexpr double kOnLimitUs = 100.0;

// The array's size is tied to kTimers: an extra name does not compile, but a missing one would
// leave a null pointer for the loop below to pass on.
const char* const kTimerNames[kTimers] = {"TickSystems", "UniverseSys",  "UI",           "PhysX Sim", "PhysicsResults",
                                          "BulletSys",   "SceneSys",     "ExplosionSys", "Graphics",  "frameRendering",
                                          "(mobiles)",   "(paged geom)", "Input",        "Sound",     "Camera"};

// Times one frame's hooks in microseconds: each timer started and stopped in turn, then the
// appends for one object. The same function serves both states, so the off and on figures compare
// the same calls.
double FrameOfHooks(DiagnosticsSystem& diagnostics, MID diagnosed)
{
    const bench::Clock::time_point start = bench::Clock::now();
    for (const char* name : kTimerNames)
    {
        diagnostics.StartTimer(name);
        diagnostics.StopTimer(name);
    }
    for (int i = 0; i < kAppends; ++i)
        diagnostics.AppendTextForMID(diagnosed, "Task: Patrol (Ongoing)\n");
    const double us = bench::Seconds(start) * 1e6;
    // Cleared after the time is taken, so that clearing is not measured and the text does not pile
    // up from frame to frame.
    diagnostics.ClearDiagnosis();
    return us;
}
}

int main()
{
    ScopedLog log;
    // Keeps the log from echoing to the standard output streams. It needs the log manager, so it
    // comes after the ScopedLog.
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    TestSystems systems{"OptionSystem", "TimeSystem", "ConsoleSystem", "DiagnosticsSystem"};
    ConsoleSystem& console = *ConsoleSystem::Get();
    for (int i = 0; i < kLines; ++i)
        console.Print("output line " + std::to_string(i));

    std::vector<double> redraws;
    // Adds up the caption sizes and is tested at the end, so the compiler cannot drop the measured
    // calls as unused.
    size_t sink = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        const bench::Clock::time_point start = bench::Clock::now();
        sink += console.BuildCaption().size();
        redraws.push_back(bench::Seconds(start) * 1e6);
    }
    const std::string caption = console.BuildCaption();
    // The newest line, 99999, must be followed by the prompt, and the caption must begin with the
    // oldest visible one: with 19 lines shown that is 100000 - 19 = 99981.
    if (caption.rfind("output line " + std::to_string(kLines - 1) + "\n] ") == std::string::npos ||
        caption.find("output line " + std::to_string(kLines - ConsoleSystem::kVisibleLines) + "\n") != 0)
    {
        std::fprintf(stderr, "the caption does not show the last lines:\n%s\n", caption.c_str());
        return 1;
    }

    DiagnosticsSystem& diagnostics = *DiagnosticsSystem::Get();
    constexpr MID kDiagnosed = 12;
    std::vector<double> off;
    for (int round = 0; round < kRounds; ++round)
        off.push_back(FrameOfHooks(diagnostics, kDiagnosed));
    // The off state is measured before this, as nothing switches the diagnostics back. The
    // diagnosed MID must be the one the hooks append for.
    OptionSystem::Get()->m_enableDiagnostics = true;
    diagnostics.SetTimersOn(true);
    diagnostics.SetDiagnosedMID(kDiagnosed);
    std::vector<double> on;
    for (int round = 0; round < kRounds; ++round)
        on.push_back(FrameOfHooks(diagnostics, kDiagnosed));
    // After 2001 frames there must still be one timer per name: fewer would mean that hooks did
    // not register, more that a name was not reused.
    if (diagnostics.GetTimers().size() != size_t(kTimers))
    {
        std::fprintf(stderr, "%zu timers instead of %d\n", diagnostics.GetTimers().size(), kTimers);
        return 1;
    }

    const double redraw = bench::Median(redraws);
    const double offUs = bench::Median(off);
    const double onUs = bench::Median(on);
    std::printf("caption redraw over %d lines: %.2f us (limit %.0f)\n", kLines, redraw, kRedrawLimitUs);
    std::printf("a frame's %d timer pairs and %d appends, diagnostics off: %.2f us (limit %.0f)\n", kTimers, kAppends,
                offUs, kOffLimitUs);
    std::printf("the same, diagnostics on: %.2f us (limit %.0f)\n", onUs, kOnLimitUs);
    if (sink == 0)
        return 1;
    // All three limits decide the exit status, and a time equal to its limit fails.
    return redraw < kRedrawLimitUs && offUs < kOffLimitUs && onUs < kOnLimitUs ? 0 : 1;
}
