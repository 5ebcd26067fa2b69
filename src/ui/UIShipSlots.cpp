#include "ui/UIShipSlots.h"

UIShipSlots::UIShipSlots() : UIScreen(ScreenAlign_KeepRight, kType, "ShipSlots", false, false) {}

void UIShipSlots::Init() {}

void UIShipSlots::Update(float dt) {}

void UIShipSlots::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
