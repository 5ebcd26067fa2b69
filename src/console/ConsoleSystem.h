#pragma once
#include <deque>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

// The developer console.
class ConsoleSystem : public XML, public Singleton<ConsoleSystem>
{
public:
    ConsoleSystem();
    ~ConsoleSystem() override;

    void Init();
    void Tick();

    // Whether the console's overlay is shown (keys then go to the console).
    bool IsVisible() const { return m_visible; }
    void Toggle() { m_visible = !m_visible; }
    // The live display of the joystick's axes (the command "axes").
    bool IsAxesDisplayOn() const { return m_axesDisplay; }
    void SetAxesDisplay(bool on) { m_axesDisplay = on; }
    // Adds text to the console's output (the last lines are kept) and to
    // the log.
    void Print(const std::string& text);
    const std::deque<std::string>& GetOutput() const { return m_output; }

private:
    bool m_visible = false;
    bool m_axesDisplay = false;
    std::deque<std::string> m_output;
};
