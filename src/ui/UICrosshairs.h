#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The crosshairs and the ship's steering marker.
class UICrosshairs : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Crosshairs;

    UICrosshairs();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
