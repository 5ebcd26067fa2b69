#pragma once
#include <map>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

// Named frame timers and per-object diagnosis.
class DiagnosticsSystem : public XML, public Singleton<DiagnosticsSystem>
{
public:
    DiagnosticsSystem();
    ~DiagnosticsSystem() override;

    void Init();
    void Tick();
    void StartTimer(const std::string& name);
    void StopTimer(const std::string& name);
    // Whether the named timer is running (started and not yet stopped).
    bool IsTimerRunning(const std::string& name) const;

    // The object whose state is written into the diagnosis text each frame.
    MID GetDiagnosedMID() const { return m_diagnosedMID; }
    void SetDiagnosedMID(MID mid) { m_diagnosedMID = mid; }
    void AppendDiagnosis(const std::string& text) { m_diagnosis += text; }
    // A text for the diagnosis while the developer's diagnostics are on;
    // ForMID only when the object is the diagnosed one.
    void AppendText(const std::string& text);
    void AppendTextForMID(MID mid, const std::string& text);
    const std::string& GetDiagnosis() const { return m_diagnosis; }
    void ClearDiagnosis() { m_diagnosis.clear(); }

    // The frame-rate and position overlays, each switched on and off.
    bool IsFrameRateShown() const { return m_frameRateShown; }
    void ToggleFrameRate() { m_frameRateShown = !m_frameRateShown; }
    bool IsPositionShown() const { return m_positionShown; }
    void TogglePosition() { m_positionShown = !m_positionShown; }

private:
    std::map<std::string, bool> m_running;
    MID m_diagnosedMID = 0;
    std::string m_diagnosis;
    bool m_frameRateShown = false;
    bool m_positionShown = false;
};
