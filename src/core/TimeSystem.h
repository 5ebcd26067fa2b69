#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

// The game's one clock: real time always runs; game time stops while paused,
// before the game is initialised and while a story camera sequence plays.
class TimeSystem : public XML, public SavedSystem, public Singleton<TimeSystem>
{
public:
    // How the clock reaches the rest of the game; the game installs them when
    // it creates its systems (GameSystem::InstallHooks). Without them game
    // time never runs and pausing stops only the particle effects.
    struct Hooks
    {
        // Whether game time runs (the game is initialised and no story
        // sequence plays).
        std::function<bool()> gameTimeRuns;
        // Called on every frame while the clock is paused.
        std::function<void()> pausedFrame;
        // The clock was paused (true) or resumed; withSound is the caller's
        // wish to pause the game's sound as well.
        std::function<void(bool paused, bool withSound)> pauseChanged;
    };

    static constexpr int kStartYear = 2527;
    static constexpr float kMaxFrameTime = 0.25f;

    TimeSystem();
    ~TimeSystem() override;

    void Init();
    // Once per frame: measures the real time since the last frame.
    void Update();
    // Advances the clocks by a measured number of milliseconds (Update's core;
    // tests drive the clock through it).
    void Advance(uint32_t milliseconds);

    float GetRealTime() const { return m_realTime; }
    float GetGameTime() const { return m_gameTime; }
    float GetFrameTime() const { return m_dt; }
    bool IsPaused() const { return m_paused; }
    uint32_t GetTimerMilliseconds() const;

    void AddGameTime(float seconds) { m_gameTime += seconds; }
    void SetGameTime(float seconds) { m_gameTime = seconds; }
    void SetPaused(bool pause, bool withSound);
    void TogglePause() { SetPaused(!m_paused, true); }
    // The next update advances the clock once and pauses it again: with the
    // clock resumed first, exactly one frame of play runs.
    void RequestPauseNextUpdate() { m_pauseNextUpdate = true; }

    static void ToGameDate(float t, int& year, int& day, int& hour);
    static std::string FormatGameDate(float t);
    std::string FormatGameDate() const { return FormatGameDate(m_gameTime); }

    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    // The game time starts at 0 again.
    void ResetState() override { SetGameTime(0.0f); }
    template <class Io>
    void Fields(Io& io);

private:
    float m_realTime = 0.0f;
    float m_gameTime = 0.0f;
    float m_dt = 0.0f;
    Ogre::Timer* m_timer = nullptr;
    uint32_t m_lastReading = 0;
    bool m_paused = false;
    bool m_pauseNextUpdate = false;
    Hooks m_hooks;
};

// The clocks as most callers read them: the game's (stopped in a pause) and
// the real one (runs on in a pause; the interface animates by it).
inline float GameNow()
{
    return TimeSystem::Get()->GetGameTime();
}
inline float RealNow()
{
    return TimeSystem::Get()->GetRealTime();
}
