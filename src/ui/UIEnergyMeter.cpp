#include "ui/UIEnergyMeter.h"

UIEnergyMeter::UIEnergyMeter() : UIScreen(ScreenAlign_KeepRight, kType, "Energy", false, false) {}

void UIEnergyMeter::Init() {}

void UIEnergyMeter::Update(float dt) {}

void UIEnergyMeter::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
