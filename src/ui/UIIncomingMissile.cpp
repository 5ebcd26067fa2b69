#include "ui/UIIncomingMissile.h"

UIIncomingMissile::UIIncomingMissile() : UIScreen(ScreenAlign_KeepCentre, kType, "IncomingMissile", false, false) {}

void UIIncomingMissile::Init() {}

void UIIncomingMissile::Update(float dt) {}

void UIIncomingMissile::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
