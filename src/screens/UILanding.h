#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// Landing on and launching from a planet.
class UILanding : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Landing;

    UILanding();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Launches the watched ship or drop ship and closes the screen.
    void TriggerLaunch();
};
