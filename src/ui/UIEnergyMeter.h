#pragma once
#include "ui/UIMeterBar.h"
#include "core/UIScreenType.h"
#include "ui/UIShipMeter.h"

// The energy left in the watched ship's energy bank, with a short glow when
// the ship lacked the energy for what the player asked.
class UIEnergyMeter : public UIShipMeter
{
public:
    static constexpr int kType = UIScreen_EnergyMeter;

    UIEnergyMeter();

    void SetValue(float value);
    // Flashes the meter from that play time on. Without a UI there is no
    // meter to flash.
    static void FlashLowEnergy(float playTime);

protected:
    void UpdateMeter(Ship* ship, float dt) override;

private:
    void UpdateLowEnergyGlow();

    UIMeterBar m_bar;
    CEGUI::Window* m_glow = nullptr;
    float m_lowEnergyTime = -1.0f;
};
