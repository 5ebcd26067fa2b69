#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The counters of a holo-room challenge.
class UIHoloChallenge : public UIScreen
{
public:
    static constexpr int kType = UIScreen_HoloChallenge;

    UIHoloChallenge();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
