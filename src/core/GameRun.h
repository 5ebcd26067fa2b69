#pragma once

// Where the run of the game stands, as the folders below the game's top ask for it: whether start-up is over,
// whether the game is quitting, whether a demo holds the factions' strategy. GameSystem implements it; Get() is that
// system while it exists and null before and after, like GameSystem::Get().
class GameRun
{
public:
    static GameRun* Get() { return s_current; }

    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    virtual bool IsInitialized() const = 0;
    virtual bool ShouldQuit() const = 0;
    virtual void RequestShutdown() = 0;
    // A running demo that asks for it keeps the factions' strategy still.
    virtual bool IsStrategyPaused() const = 0;
    // The demo's autopilot, which plays the demo saves one after another
    // (switching it on loads the first), and its one-shot choice of the next
    // target after a load.
    virtual bool IsDemoAutopilotOn() const = 0;
    virtual void SetDemoAutopilot(bool on) = 0;
    virtual void SetDemoAutoTarget(bool on) = 0;

protected:
    GameRun() { s_current = this; }
    virtual ~GameRun() { s_current = nullptr; }

private:
    static inline GameRun* s_current = nullptr;
};
