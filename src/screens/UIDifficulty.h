#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The difficulty settings.
class UIDifficulty : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Difficulty;

    UIDifficulty();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
