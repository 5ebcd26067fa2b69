#include "ui/UIShieldMeter.h"

UIShieldMeter::UIShieldMeter() : UIScreen(ScreenAlign_KeepCentre, kType, "Shield", false, false) {}

void UIShieldMeter::Init() {}

void UIShieldMeter::Update(float dt) {}

void UIShieldMeter::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
