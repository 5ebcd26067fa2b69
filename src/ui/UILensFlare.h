#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The lens flare along the line to the sun.
class UILensFlare : public UIScreen
{
public:
    static constexpr int kType = UIScreen_LensFlare;

    UILensFlare();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
