#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The sound volumes.
class UISound : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Sound;

    UISound();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
