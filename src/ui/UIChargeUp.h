#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The charge meter of the player's charging weapon. Its drawing comes with
// the HUD.
class UIChargeUp : public UIScreen
{
public:
    UIChargeUp() : UIScreen(UIScreen_ChargeUp) {}
};
