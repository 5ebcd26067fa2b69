#include "ui/UICrosshairs.h"

UICrosshairs::UICrosshairs() : UIScreen(ScreenAlign_KeepCentre, kType, "Crosshairs", false, false) {}

void UICrosshairs::Init() {}

void UICrosshairs::Update(float dt) {}

void UICrosshairs::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
