#include "screens/UIFleet.h"

UIFleet::UIFleet() : UIScreen(ScreenAlign_KeepLeft, kType, "Fleet", false, false) {}

void UIFleet::Init() {}

void UIFleet::Update(float dt) {}

void UIFleet::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
