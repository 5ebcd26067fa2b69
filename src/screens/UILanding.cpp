#include "screens/UILanding.h"

UILanding::UILanding() : UIScreen(ScreenAlign_KeepCentre, kType, "Landing", true, false) {}

void UILanding::Init() {}

void UILanding::Update(float dt) {}

void UILanding::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

void UILanding::TriggerLaunch()
{
    // The launch itself comes with the landing screen; the screen closes.
    SetActive(false, true);
}
