#pragma once
#include <cstdint>
#include <map>
#include <string>

#include <OgreVector.h>

#include "core/Singleton.h"
#include "core/XML.h"

namespace CEGUI
{
class Window;
}
namespace Ogre
{
class Overlay;
class SceneManager;
class SceneNode;
}

// One named section of the frame, in milliseconds of the real-time clock:
// the last duration and the longest of the last two seconds or so.
struct FrameTimer
{
    static constexpr uint32_t kMaximumKept = 2000;

    uint32_t start = 0;
    uint32_t lastDuration = 0;
    uint32_t maximumTime = 0;
    uint32_t maximum = 0;
    bool running = false;

    void Start(uint32_t now)
    {
        start = now;
        running = true;
    }
    void Stop(uint32_t now);
};

// Named frame timers, the frame statistics and position overlays, and the
// diagnosis text that any system appends to during a frame about the object
// being diagnosed. Everything shown is gated by the developer option
// "enable_diagnostics".
class DiagnosticsSystem : public XML, public Singleton<DiagnosticsSystem>
{
public:
    DiagnosticsSystem();
    ~DiagnosticsSystem() override;

    void Init();
    void Tick();

    // Timers (only while timers are on).
    void StartTimer(const std::string& name);
    void StopTimer(const std::string& name);
    void SetTimersOn(bool on) { m_timersOn = on; }
    bool AreTimersOn() const { return m_timersOn; }
    const std::map<std::string, FrameTimer>& GetTimers() const { return m_timers; }
    // Whether the named timer was started and not stopped since.
    bool IsTimerRunning(const std::string& name) const
    {
        auto it = m_timers.find(name);
        return it != m_timers.end() && it->second.running;
    }

    // Diagnosis text: appended only while diagnostics are on; the ForMID and
    // ForMobile forms only for the diagnosed object.
    void AppendText(const std::string& text);
    void AppendText(const char* text);
    void AppendInt(int value);
    void AppendTextForMID(MID mid, const std::string& text);
    void AppendTextForMID(MID mid, const char* text);
    void AppendIntForMID(int value, MID mid);
    // (The object forms are templates so that this low folder needs no
    // object kind: any object with GetMID.)
    template <class M, class Text>
    void AppendTextForMobile(const M* mobile, const Text& text)
    {
        if (mobile)
            AppendTextForMID(mobile->GetMID(), text);
    }
    template <class M>
    void AppendIntForMobile(const M* mobile, int value)
    {
        if (mobile)
            AppendIntForMID(value, mobile->GetMID());
    }
    // The text collected this frame (kept while the game is paused).
    const std::string& GetDiagnosis() const { return m_collected; }
    void ClearDiagnosis() { m_collected.clear(); }

    void SetDiagnosedMID(MID mid);
    MID GetDiagnosedMID() const { return m_diagnosedMID; }
    bool IsDiagnosedMID(MID mid) const { return mid != 0 && mid == m_diagnosedMID; }
    template <class M>
    bool IsDiagnosedMobile(const M* mobile) const
    {
        return mobile && IsDiagnosedMID(mobile->GetMID());
    }
    void SetLogText(bool on) { m_logText = on; }
    bool IsLogText() const { return m_logText; }

    // The overlays.
    void ShowDebugOverlay(bool show);
    void ToggleDebugOverlay();
    bool IsDebugOverlayShown() const;
    void ShowPositionOverlay(bool show);
    void TogglePositionOverlay();
    bool IsPositionOverlayShown() const;
    void ShowShadowTextures(Ogre::SceneManager* manager);

    static std::string GetNodeHierarchyText(Ogre::SceneNode* node);
    static std::string FormatPosition(const Ogre::Vector3& v);

    // Path solves per second on the game clock.
    void CountPathSolve();
    int GetPathSolvesPerSecond() const { return m_lastSecondSolves; }

    // The position spew into the console.
    void SetSpewMID(MID mid);
    MID GetSpewMID() const { return m_spewMID; }
    void StopSpew() { m_spewMID = 0; }
    void SetSpewInterval(float seconds) { m_spewInterval = seconds; }
    float GetSpewInterval() const { return m_spewInterval; }

    // The timer report that heads the diagnosis text.
    std::string BuildTimerReport() const;

private:
    static bool DiagnosticsOn();
    void UpdatePositionText();
    void UpdateFrameStatistics();
    void UpdateSpew();
    void UpdateDiagnosisText();
    void SetDebugTextVisible(bool visible);

    // The overlays, found at Init or at first use (the overlay scripts load
    // with the resources).
    Ogre::Overlay* DebugOverlay() const;
    Ogre::Overlay* PositionOverlay() const;
    mutable Ogre::Overlay* m_debugOverlay = nullptr;
    mutable Ogre::Overlay* m_positionOverlay = nullptr;
    CEGUI::Window* m_debugWindow = nullptr;
    CEGUI::Window* m_debugTextWindow = nullptr;
    std::string m_collected;
    MID m_diagnosedMID = 0;
    std::map<std::string, FrameTimer> m_timers;
    bool m_timersOn = false;
    float m_solveSecond = -1.0f;
    int m_currentSecondSolves = 0;
    int m_lastSecondSolves = 0;
    MID m_spewMID = 0;
    float m_lastSpewTime = -1.0f;
    float m_spewInterval = 3.0f;
    bool m_logText = false;
};
