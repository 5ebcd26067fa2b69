#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The eight-way radial menu that opens the game screens.
class UICentralMenu : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CentralMenu;

    UICentralMenu();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
