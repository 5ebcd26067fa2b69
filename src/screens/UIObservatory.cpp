#include "screens/UIObservatory.h"

UIObservatory::UIObservatory() : UIScreen(ScreenAlign_KeepRight, kType, "Observatory", false, false) {}

void UIObservatory::Init() {}

void UIObservatory::Update(float dt) {}

void UIObservatory::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
