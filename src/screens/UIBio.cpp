#include "screens/UIBio.h"

UIBio::UIBio() : UIScreen(ScreenAlign_KeepRight, kType, "Bio", true, false) {}

void UIBio::Init() {}

void UIBio::Update(float dt) {}

void UIBio::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
