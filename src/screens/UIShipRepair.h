#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// Repairing the player's ship.
class UIShipRepair : public UIScreen
{
public:
    static constexpr int kType = UIScreen_ShipRepair;

    UIShipRepair();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
