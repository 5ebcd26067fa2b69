#include "ui/UISelection.h"

UISelection::UISelection() : UIScreen(ScreenAlign_Stretch, kType, "Selection", false, false) {}

void UISelection::Init() {}

void UISelection::Update(float dt) {}

void UISelection::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
