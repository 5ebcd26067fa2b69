#pragma once
#include "ui/UIMeterBar.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The watched ship's health, with a glow and warning sounds when it runs low.
class UIShieldMeter : public UIScreen
{
public:
    static constexpr int kType = UIScreen_ShieldMeter;

    UIShieldMeter();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    void SetValue(float value);

private:
    UIMeterBar m_bar;
    CEGUI::Window* m_glow = nullptr;
    float m_glowAlpha = -1.0f;
    // Game times of the last half-health and danger warnings.
    float m_time50 = -1.0f;
    float m_time20 = -1.0f;
};
