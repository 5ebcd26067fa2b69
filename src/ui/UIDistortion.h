#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The gauge of the wormhole distortion.
class UIDistortion : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Distortion;

    UIDistortion();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
