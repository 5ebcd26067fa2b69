#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The prompt for the best thing to use nearby.
class UIUsage : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Usage;

    UIUsage();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
