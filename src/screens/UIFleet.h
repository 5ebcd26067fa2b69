#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// A fleet on the galaxy map.
class UIFleet : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Fleet;

    UIFleet();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
