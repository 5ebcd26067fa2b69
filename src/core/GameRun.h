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

protected:
    GameRun() { s_current = this; }
    virtual ~GameRun() { s_current = nullptr; }

private:
    static inline GameRun* s_current = nullptr;
};
