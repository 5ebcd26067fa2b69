#pragma once
#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
class Window;
}

// The demonstration's launcher: three prepared saves from the Saved Games
// folder, the autopilot that plays the demo entries one after another, and
// a close button.
class UIDemo : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Demo;

    UIDemo();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // A game chosen by hand ends the demo's autopilot: the player takes over
    // what the camera watches. Nothing while the autopilot is off.
    static void EndAutopilot();

private:
    bool OnDemoClicked(const CEGUI::EventArgs& args);
    bool OnAutoPilotClicked(const CEGUI::EventArgs& args);
    bool OnCloseClicked(const CEGUI::EventArgs& args);
    bool OnButtonHover(const CEGUI::EventArgs& args);

    CEGUI::Window* m_demoButtons[3] = {};
    CEGUI::Window* m_demoLabels[3] = {};
    CEGUI::Window* m_autoPilot = nullptr;
    CEGUI::Window* m_close = nullptr;
};
