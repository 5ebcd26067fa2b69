#include "ui/UIWeapon.h"

UIWeapon::UIWeapon() : UIScreen(ScreenAlign_KeepLeft, kType, "Weapon", false, false) {}

void UIWeapon::Init() {}

void UIWeapon::Update(float dt) {}

void UIWeapon::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
