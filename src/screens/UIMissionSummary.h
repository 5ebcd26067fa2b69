#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The summary of a finished mission.
class UIMissionSummary : public UIScreen
{
public:
    static constexpr int kType = UIScreen_MissionSummary;

    UIMissionSummary();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
