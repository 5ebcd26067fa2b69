#include "ui/UISpeedMeter.h"

UISpeedMeter::UISpeedMeter() : UIScreen(ScreenAlign_KeepLeft, kType, "Speed", false, false) {}

void UISpeedMeter::Init() {}

void UISpeedMeter::Update(float dt) {}

void UISpeedMeter::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
