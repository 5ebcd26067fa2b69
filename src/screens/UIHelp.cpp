#include "screens/UIHelp.h"

UIHelp::UIHelp() : UIScreen(ScreenAlign_Stretch, kType, "Help", true, true) {}

void UIHelp::Init() {}

void UIHelp::Update(float dt) {}

void UIHelp::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
