#include "screens/UIMission.h"

UIMission::UIMission() : UIScreen(ScreenAlign_KeepCentre, kType, "Mission", true, false) {}

void UIMission::Init() {}

void UIMission::Update(float dt) {}

void UIMission::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
