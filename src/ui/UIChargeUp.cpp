#include "ui/UIChargeUp.h"

UIChargeUp::UIChargeUp() : UIScreen(ScreenAlign_KeepCentre, kType, "ChargeUp", false, false) {}

void UIChargeUp::Init() {}

void UIChargeUp::Update(float dt) {}

void UIChargeUp::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
