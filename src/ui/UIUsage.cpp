#include "ui/UIUsage.h"

UIUsage::UIUsage() : UIScreen(ScreenAlign_KeepRight, kType, "Usage", false, false) {}

void UIUsage::Init() {}

void UIUsage::Update(float dt) {}

void UIUsage::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
