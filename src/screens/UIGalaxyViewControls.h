#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The controls of the galaxy map.
class UIGalaxyViewControls : public UIScreen
{
public:
    static constexpr int kType = UIScreen_GalaxyViewControls;

    UIGalaxyViewControls();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
