#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// Choosing the control scheme of each device.
class UIControlSelect : public UIScreen
{
public:
    static constexpr int kType = UIScreen_ControlSelect;

    UIControlSelect();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
