#pragma once
#include "ui/UIMeterBar.h"
#include "core/UIScreenType.h"
#include "ui/UIShipMeter.h"

// The watched ship's health, with a glow and warning sounds when it runs low.
class UIShieldMeter : public UIShipMeter
{
public:
    static constexpr int kType = UIScreen_ShieldMeter;

    UIShieldMeter();

    void SetValue(float value);

protected:
    void UpdateMeter(Ship* ship, float dt) override;
    void OnShown() override;

private:
    UIMeterBar m_bar;
    CEGUI::Window* m_glow = nullptr;
    float m_glowAlpha = -1.0f;
    // Game times of the last half-health and danger warnings.
    float m_time50 = -1.0f;
    float m_time20 = -1.0f;
};
