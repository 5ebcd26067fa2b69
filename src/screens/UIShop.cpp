#include "screens/UIShop.h"

UIShop::UIShop() : UIScreen(ScreenAlign_KeepLeft, kType, "Shop", true, false) {}

void UIShop::Init() {}

void UIShop::Update(float dt) {}

void UIShop::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
