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
    // Adds to this frame's diagnostics text (kept while diagnostics are on).
    void AppendText(const std::string& text);
    const std::string& GetText() const { return m_text; }

private:
    std::map<std::string, bool> m_running;
    std::string m_text;
};
