#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The demo's end screen.
class UIDemo : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Demo;

    UIDemo();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
