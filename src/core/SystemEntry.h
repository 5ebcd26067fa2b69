#pragma once
#include <functional>
#include <string>
#include <vector>

class SavedSystem;

// How one system, directory or factory takes part in the game: how it is
// created and destroyed, the calls and captions of its staged
// initialisation, its calls in each frame, its place in the shutdown and,
// for a system that keeps state in the save game, its element. The table of
// app/SystemTable.cpp holds one per system; an object kind describes its
// factory's in the kind table (objects/MobileKinds.cpp). Entries are written
// with the builder of core/DescribeSystem.h.

// The parts of a frame in which systems are called (GameSystem::TickSystems).
enum class SystemPhase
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
enum class SystemArg
{
    None,
    FrameTime,       // the frame's time
    SimulationStep,  // the frame's time, capped at GameSystem::kMaxSimulationStep
};

// One call or caption of the staged initialisation. Within a step the
// items run by slot.
struct SystemInitItem
{
    int step = 0;
    int slot = 0;
    std::string call;     // "System::Method"; empty for a caption
    std::string caption;  // the loading-screen line of a caption
    std::function<void()> run;
};

// One call of a frame. Within a phase the calls run by position.
struct SystemTickItem
{
    SystemPhase phase = SystemPhase::World;
    int position = 0;
    std::string call;  // "System::Method"
    SystemArg arg = SystemArg::None;
    std::function<bool()> when;  // the call is skipped while this is false; null for always
    std::function<void(float)> run;
};

struct SystemEntry
{
    std::string name;
    std::function<void()> create;
    std::function<void()> destroy;
    std::function<bool()> exists;
    int shutdownPosition = 0;
    std::vector<SystemInitItem> init;
    std::vector<SystemTickItem> ticks;
    int savePosition = 0;  // 0: not in the save game
    int loadPosition = 0;  // 0: its element is not read back
    // The system's save interface; null for a system that keeps nothing
    // yet (its element is written empty).
    std::function<SavedSystem*()> saved;
};
