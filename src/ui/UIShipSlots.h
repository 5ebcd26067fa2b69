#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The ability slots of the player's ship.
class UIShipSlots : public UIScreen
{
public:
    static constexpr int kType = UIScreen_ShipSlots;

    UIShipSlots();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
