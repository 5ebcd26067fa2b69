#pragma once
#include "ui/UIScreen.h"

// The HUD meter of the watched ship's energy bank.
class UIEnergyMeter : public UIScreen
{
public:
    UIEnergyMeter();

    // Flashes the meter from that play time on: the ship lacked the energy
    // for what the player asked.
    static void FlashLowEnergy(float playTime);
    float GetLowEnergyFlashTime() const { return m_lowEnergyFlashTime; }

private:
    float m_lowEnergyFlashTime = -1.0f;
};
