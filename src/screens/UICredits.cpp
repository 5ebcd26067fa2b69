#include "screens/UICredits.h"

UICredits::UICredits() : UIScreen(ScreenAlign_Stretch, kType, "Credits", false, true) {}

void UICredits::Init() {}

void UICredits::Update(float dt) {}

void UICredits::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

void UICredits::HandleBack()
{
    SetActive(false, true);
}
