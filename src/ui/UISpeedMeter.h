#pragma once
#include "ui/UIMeterBar.h"
#include "core/UIScreenType.h"
#include "ui/UIShipMeter.h"

// The watched ship's forward speed against its top speed, a glow that grows
// with the speed boost, and a warning glow after a collision until the ship
// speeds up again.
class UISpeedMeter : public UIShipMeter
{
public:
    static constexpr int kType = UIScreen_SpeedMeter;

    UISpeedMeter();

    void SetValue(float value);

protected:
    void UpdateMeter(Ship* ship, float dt) override;
    void OnHidden() override { m_timeSpeedRose = -1.0f; }

private:
    UIMeterBar m_bar;
    CEGUI::Window* m_boostGlow = nullptr;
    CEGUI::Window* m_warningGlow = nullptr;
    float m_boostGlowAlpha = -1.0f;
    float m_warningAlpha = -1.0f;
    // Game time when the speed last rose while above the warning level.
    float m_timeSpeedRose = -1.0f;
};
