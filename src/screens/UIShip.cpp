#include "screens/UIShip.h"

UIShip::UIShip() : UIScreen(ScreenAlign_KeepCentre, kType, "Ship", true, false) {}

void UIShip::Init() {}

void UIShip::Update(float dt) {}

void UIShip::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
