#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The counters of a holo-room challenge: the seconds left, the targets left
// and a status icon (under way, failed, complete). It shows itself while a
// challenge runs and hides itself otherwise.
class UIHoloChallenge : public UIScreen
{
public:
    static constexpr int kType = UIScreen_HoloChallenge;

    UIHoloChallenge();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

private:
    void UpdateCounters();
    void UpdateIcon();

    CEGUI::Window* m_secondsText = nullptr;
    float m_shownSeconds = -1.0f;
    CEGUI::Window* m_targetsText = nullptr;
    int m_shownTargets = -1;
    CEGUI::Window* m_statusIconWindow = nullptr;
    int m_statusIcon = 0;
};
