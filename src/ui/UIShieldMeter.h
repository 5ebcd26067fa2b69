#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The watched ship's health.
class UIShieldMeter : public UIScreen
{
public:
    static constexpr int kType = UIScreen_ShieldMeter;

    UIShieldMeter();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
