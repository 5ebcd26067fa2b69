#pragma once
#include <functional>
#include <string>
#include <vector>

class SavedSystem;

// Every system, directory and factory of the game, each described once: how
// it is created and destroyed, the calls and captions of its staged
// initialisation, its calls in each frame, its place in the shutdown and,
// for a system that keeps state in the save game, its element. GameSystem
// and LoadSaveSystem walk this table; a new system is one entry in
// SystemTable.cpp (see docs/HACKING.md).
//
// Existence: in the running game every system of the table exists from
// GameSystem::CreateSystems to GameSystem::Shutdown, so code may call
// X::Get() without checking it for null. Tests and benchmarks create the
// systems they need through the table as well (tests/support/TestSystems.h).
class SystemTable
{
public:
    // The parts of a frame in which systems are called (GameSystem::TickSystems).
    enum class Phase
    {
        Input,              // every frame, first
        Story,              // a story camera sequence is playing
        StoryPlaying,       // ... and the game is not paused
        Paused,             // the game is paused
        PausedAfterRender,  // paused, after the frame is drawn
        PausedWatchCam,     // paused with the watch camera in control, last
        FadedOut,           // the screen is faded out, after the frame is drawn
        Simulation,         // normal play, the simulation (stepped at most a tenth of a second)
        World,              // normal play, after the simulation unless a scene switch was requested
        FrameTail,          // sound, UI and stats: the end of every mode's calls
        AfterTail,          // normal play, before drawing
        Render,             // drawing the frame
    };
    // What a frame call is given.
    enum class Arg
    {
        None,
        FrameTime,       // the frame's time
        SimulationStep,  // the frame's time, capped at GameSystem::kMaxSimulationStep
    };

    // One call or caption of the staged initialisation. Within a step the
    // items run by slot.
    struct InitItem
    {
        int step = 0;
        int slot = 0;
        std::string call;     // "System::Method"; empty for a caption
        std::string caption;  // the loading-screen line of a caption
        std::function<void()> run;
    };
    // One call of a frame. Within a phase the calls run by position.
    struct TickItem
    {
        Phase phase = Phase::World;
        int position = 0;
        std::string call;  // "System::Method"
        Arg arg = Arg::None;
        std::function<bool()> when;  // the call is skipped while this is false; null for always
        std::function<void(float)> run;
    };
    struct Entry
    {
        std::string name;
        std::function<void()> create;
        std::function<void()> destroy;
        std::function<bool()> exists;
        int shutdownPosition = 0;
        std::vector<InitItem> init;
        std::vector<TickItem> ticks;
        int savePosition = 0;  // 0: not in the save game
        int loadPosition = 0;  // 0: its element is not read back
        // The system's save interface; null for a system that keeps nothing
        // yet (its element is written empty).
        std::function<SavedSystem*()> saved;
    };

    // In creation order.
    static const std::vector<Entry>& Entries();
    static const Entry* Find(const std::string& name);
    static const std::vector<const Entry*>& InShutdownOrder();
    static const std::vector<const Entry*>& InSaveOrder();
    static const std::vector<const Entry*>& InLoadOrder();
    // The initialisation items of every system, by step and slot.
    static const std::vector<const InitItem*>& InitItems();
    // The calls of one phase, by position.
    static const std::vector<const TickItem*>& Ticks(Phase phase);
};
