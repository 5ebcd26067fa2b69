#include "screens/UIShipRepair.h"

UIShipRepair::UIShipRepair() : UIScreen(ScreenAlign_KeepLeft, kType, "ShipRepair", true, false) {}

void UIShipRepair::Init() {}

void UIShipRepair::Update(float dt) {}

void UIShipRepair::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
