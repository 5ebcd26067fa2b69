#pragma once
#include <string>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class Window;
}
class Fleet;

// The fleet the watched ship flies with: its name, its ships, its target and
// one line of what it is doing, which pulses for a while when it changes.
class UIFleet : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Fleet;
    // The content is renewed this often, in seconds of play time.
    static constexpr float kUpdateInterval = 1.13f;

    UIFleet();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // What the fleet does, in one line (empty when nothing is known).
    // fromRoute: the text comes from the route stages (only those pulse).
    static std::string GetActivityText(const Fleet* fleet, bool& fromRoute);
    float GetActivityChangeTime() const { return m_activityChangeTime; }

private:
    void Fill(const Fleet* fleet);
    void Pulse(float now);

    float m_lastUpdate = -1.0f;
    float m_activityChangeTime = -1.0f;
    CEGUI::Window* m_name = nullptr;
    CEGUI::Window* m_ships = nullptr;
    CEGUI::Window* m_targetFaction = nullptr;
    CEGUI::Window* m_targetName = nullptr;
    CEGUI::Window* m_activity = nullptr;
    CEGUI::Window* m_returnHome = nullptr;
};
