#include "screens/UINewsHistory.h"

UINewsHistory::UINewsHistory() : UIScreen(ScreenAlign_KeepRight, kType, "NewsHistory", true, false) {}

void UINewsHistory::Init() {}

void UINewsHistory::Update(float dt) {}

void UINewsHistory::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
