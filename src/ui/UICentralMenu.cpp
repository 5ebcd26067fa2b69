#include "ui/UICentralMenu.h"

UICentralMenu::UICentralMenu() : UIScreen(ScreenAlign_KeepCentre, kType, "CentralMenu", true, false) {}

void UICentralMenu::Init() {}

void UICentralMenu::Update(float dt) {}

void UICentralMenu::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
