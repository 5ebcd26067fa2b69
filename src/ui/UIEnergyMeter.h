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
};
