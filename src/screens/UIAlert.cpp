#include "screens/UIAlert.h"

UIAlert::UIAlert() : UIScreen(ScreenAlign_KeepLeft, kType, "Alert", false, false) {}

void UIAlert::Init() {}

void UIAlert::Update(float dt) {}

void UIAlert::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
