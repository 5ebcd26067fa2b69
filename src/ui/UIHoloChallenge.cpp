#include "ui/UIHoloChallenge.h"

UIHoloChallenge::UIHoloChallenge() : UIScreen(ScreenAlign_KeepCentre, kType, "HoloChallenge", false, false) {}

void UIHoloChallenge::Init() {}

void UIHoloChallenge::Update(float dt) {}

void UIHoloChallenge::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
