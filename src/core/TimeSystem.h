#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

// The game's one clock: real time always runs; game time stops while paused,
// before the game is initialised and while a story camera sequence plays.
class TimeSystem : public XML, public Singleton<TimeSystem>
{
public:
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

    // The running clock's game and real time; 0 when there is no clock.
    static float CurrentGameTime() { return Get() ? Get()->GetGameTime() : 0.0f; }
    static float CurrentRealTime() { return Get() ? Get()->GetRealTime() : 0.0f; }

    static void ToGameDate(float t, int& year, int& day, int& hour);
    static std::string FormatGameDate(float t);
    std::string FormatGameDate() const { return FormatGameDate(m_gameTime); }

    XmlElement SaveState();
    void LoadState(const XmlElement& element);

private:
    float m_realTime = 0.0f;
    float m_gameTime = 0.0f;
    float m_dt = 0.0f;
    Ogre::Timer* m_timer = nullptr;
    uint32_t m_lastReading = 0;
    bool m_paused = false;
    std::vector<int> m_pausedSoundGroups;
};
