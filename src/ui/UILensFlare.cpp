#include "ui/UILensFlare.h"

UILensFlare::UILensFlare() : UIScreen(ScreenAlign_Stretch, kType, "LensFlare", false, false) {}

void UILensFlare::Init() {}

void UILensFlare::Update(float dt) {}

void UILensFlare::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
