#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The header over the command screens.
class UICommandHeader : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CommandHeader;

    UICommandHeader();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
