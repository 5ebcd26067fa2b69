#include "console/DiagnosticsSystem.h"

#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"

DiagnosticsSystem::DiagnosticsSystem() = default;

DiagnosticsSystem::~DiagnosticsSystem() = default;

void DiagnosticsSystem::Init()
{
    LogMsg("DiagnosticsSystem::Init", 3);
}

void DiagnosticsSystem::Tick()
{
    // The text collected during a frame lives for that frame; while the game
    // is paused it is kept and grows with whatever is appended.
    const TimeSystem* time = TimeSystem::Get();
    if (!time->IsPaused())
        m_diagnosis.clear();
}

void DiagnosticsSystem::AppendText(const std::string& text)
{
    if (OptionSystem::Get()->m_enableDiagnostics)
        AppendDiagnosis(text);
}

void DiagnosticsSystem::AppendTextForMID(MID mid, const std::string& text)
{
    if (mid != 0 && mid == m_diagnosedMID)
        AppendText(text);
}

void DiagnosticsSystem::StartTimer(const std::string& name)
{
    m_running[name] = true;
}

void DiagnosticsSystem::StopTimer(const std::string& name)
{
    m_running[name] = false;
}

bool DiagnosticsSystem::IsTimerRunning(const std::string& name) const
{
    auto it = m_running.find(name);
    return it != m_running.end() && it->second;
}
