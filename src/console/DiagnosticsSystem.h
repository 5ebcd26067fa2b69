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

private:
    std::map<std::string, bool> m_running;
};
