#include "ui/UIStimBelt.h"

UIStimBelt::UIStimBelt() : UIScreen(ScreenAlign_KeepRight, kType, "StimBelt", false, false) {}

void UIStimBelt::Init() {}

void UIStimBelt::Update(float dt) {}

void UIStimBelt::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
