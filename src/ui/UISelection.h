#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The selected target with its bracket and text.
class UISelection : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Selection;

    UISelection();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
