#include "screens/UICharGen.h"

UICharGen::UICharGen() : UIScreen(ScreenAlign_KeepCentre, kType, "CharGen", true, true) {}

void UICharGen::Init() {}

void UICharGen::Update(float dt) {}

void UICharGen::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
