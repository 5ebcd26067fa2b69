#include "ui/UIDistortion.h"

UIDistortion::UIDistortion() : UIScreen(ScreenAlign_KeepCentre, kType, "Distortion", false, false) {}

void UIDistortion::Init() {}

void UIDistortion::Update(float dt) {}

void UIDistortion::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
