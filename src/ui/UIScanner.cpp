#include "ui/UIScanner.h"

UIScanner::UIScanner() : UIScreen(ScreenAlign_KeepLeft, kType, "Scanner", true, false) {}

void UIScanner::Init() {}

void UIScanner::Update(float dt) {}

void UIScanner::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
