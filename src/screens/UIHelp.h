#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The help pages.
class UIHelp : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Help;

    UIHelp();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
