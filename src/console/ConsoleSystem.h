#pragma once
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

private:
    bool m_visible = false;
    bool m_axesDisplay = false;
};
