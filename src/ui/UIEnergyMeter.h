#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The energy left in the watched ship's energy bank.
class UIEnergyMeter : public UIScreen
{
public:
    static constexpr int kType = UIScreen_EnergyMeter;

    UIEnergyMeter();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Flashes the meter from that play time on: the ship lacked the energy
    // for what the player asked. Without a UI there is no meter to flash.
    static void FlashLowEnergy(float playTime);
    float GetLowEnergyFlashTime() const { return m_lowEnergyFlashTime; }

private:
    float m_lowEnergyFlashTime = -1.0f;
};
