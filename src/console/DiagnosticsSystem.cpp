#include "console/DiagnosticsSystem.h"

#include "core/LogSystem.h"

DiagnosticsSystem::DiagnosticsSystem() = default;

DiagnosticsSystem::~DiagnosticsSystem() = default;

void DiagnosticsSystem::Init()
{
    LogMsg("DiagnosticsSystem::Init", 3);
}

void DiagnosticsSystem::Tick() {}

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
