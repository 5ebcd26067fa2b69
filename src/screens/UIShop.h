#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// A shop.
class UIShop : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Shop;

    UIShop();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
