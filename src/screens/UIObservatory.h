#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The observatory view of the galaxy map.
class UIObservatory : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Observatory;

    UIObservatory();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
