#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The stim belt of the watched person.
class UIStimBelt : public UIScreen
{
public:
    static constexpr int kType = UIScreen_StimBelt;

    UIStimBelt();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
