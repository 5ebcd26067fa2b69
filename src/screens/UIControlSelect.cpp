#include "screens/UIControlSelect.h"

UIControlSelect::UIControlSelect() : UIScreen(ScreenAlign_Stretch, kType, "ControlSelect", true, true) {}

void UIControlSelect::Init() {}

void UIControlSelect::Update(float dt) {}

void UIControlSelect::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
