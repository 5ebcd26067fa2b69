#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The charge-up meter of an action.
class UIChargeUp : public UIScreen
{
public:
    static constexpr int kType = UIScreen_ChargeUp;

    UIChargeUp();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
