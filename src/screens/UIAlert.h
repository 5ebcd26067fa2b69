#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// Alerts of the galaxy map and command screens.
class UIAlert : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Alert;

    UIAlert();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
