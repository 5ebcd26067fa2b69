#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The watched ship's forward speed against its top speed.
class UISpeedMeter : public UIScreen
{
public:
    static constexpr int kType = UIScreen_SpeedMeter;

    UISpeedMeter();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
