/*
 * Turns readings of a millisecond timer into frame steps for the real clock and, while it may run,
 * the game clock. Update measures the step and Advance applies it. Pauses go through SetPaused,
 * which tells the hook first and the particle effects after it. Game time is the one value saved.
 */
#include "core/TimeSystem.h"

#include <OgreTimer.h>

#include <algorithm>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/TimeResumeGroups.h"
#include "platform/particles/ParticleManager.h"

std::vector<int>& TimeResumeGroups()
{
    static std::vector<int> groups;
    return groups;
}

void AddTimeResumeGroup(int group)
{
    std::vector<int>& groups = TimeResumeGroups();
    if (std::find(groups.begin(), groups.end(), group) == groups.end())
        groups.push_back(group);
}

TimeSystem::TimeSystem() : m_timer(new Ogre::Timer())
{
    TimeResumeGroups().clear();
}

TimeSystem::~TimeSystem()
{
    TimeResumeGroups().clear();
    delete m_timer;
}

void TimeSystem::Init()
{
    LogMsg("TimeSystem::Init", 3);
}

uint32_t TimeSystem::GetTimerMilliseconds() const
{
    return static_cast<uint32_t>(m_timer->getMilliseconds());
}

void TimeSystem::Update()
{
    const uint32_t now = GetTimerMilliseconds();
    const uint32_t elapsed = now - m_lastReading;  // unsigned: survives a wrap of the timer
    m_lastReading = now;
    Advance(elapsed);
}

void TimeSystem::Advance(uint32_t milliseconds)
{
    // A long frame is cut to the limit and both clocks lose the rest: 400 ms counts as 0.25 s.
    m_dt = milliseconds * 0.001f;
    if (m_dt >= kMaxFrameTime)
        m_dt = kMaxFrameTime;
    m_realTime += m_dt;

    if (!m_paused && m_hooks.gameTimeRuns && m_hooks.gameTimeRuns())
        m_gameTime += m_dt;
    // Checked after the game clock has moved, so the requested frame still counts; pausedFrame
    // then runs in this same update.
    if (m_pauseNextUpdate)
    {
        // Paused as the player pauses, its sound with it.
        m_pauseNextUpdate = false;
        SetPaused(true, true);
    }
    if (m_paused && m_hooks.pausedFrame)
        m_hooks.pausedFrame();
}

void TimeSystem::SetPaused(bool pause, bool withSound)
{
    // Asking for the current state again does nothing, so the hook hears only of changes.
    if (pause == m_paused)
        return;
    m_paused = pause;
    if (m_hooks.pauseChanged)
        m_hooks.pauseChanged(pause, withSound);
    if (pause)
        particles::ParticleManager::Instance().PauseAll();
    else
        particles::ParticleManager::Instance().ResumeAll();
}

void TimeSystem::ToGameDate(float t, int& year, int& day, int& hour)
{
    // A year is 10000 units: 5000 gives 2527.5, which is year 2527, day 183, hour 12. Floats of
    // this size lie about 0.00024 apart, so the hour moves in jumps of roughly two.
    const float y = static_cast<float>(t * 0.0001 + kStartYear);
    year = static_cast<int>(y);
    const float f = static_cast<float>(y - year);
    day = static_cast<int>(f * 365 + 1);
    hour = static_cast<int>(static_cast<float>(f - (day - 1) / 365.0) * 365 * 24);
}

std::string TimeSystem::FormatGameDate(float t)
{
    int year = 0;
    int day = 0;
    int hour = 0;
    ToGameDate(t, year, day, hour);
    return std::to_string(year) + ":" + std::to_string(day) + ":" + std::to_string(hour);
}

template <class Io>
void TimeSystem::Fields(Io& io)
{
    io.Field("game_time", m_gameTime, kRequired);
}

XmlElement TimeSystem::SaveState()
{
    return FieldWriter<TimeSystem>::Save(*this, "TimeSystem");
}

void TimeSystem::LoadState(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
