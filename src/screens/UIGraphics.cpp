#include "screens/UIGraphics.h"

UIGraphics::UIGraphics() : UIScreen(ScreenAlign_Stretch, kType, "Graphics", true, true) {}

void UIGraphics::Init() {}

void UIGraphics::Update(float dt) {}

void UIGraphics::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
