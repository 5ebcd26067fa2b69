#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The graphics settings.
class UIGraphics : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Graphics;

    UIGraphics();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
