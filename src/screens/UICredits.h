#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The credits.
class UICredits : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Credits;

    UICredits();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // The back key while the credits run.
    void HandleBack();
};
