#include "screens/UIDemo.h"

UIDemo::UIDemo() : UIScreen(ScreenAlign_KeepCentre, kType, "Demo", true, true) {}

void UIDemo::Init() {}

void UIDemo::Update(float dt) {}

void UIDemo::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
