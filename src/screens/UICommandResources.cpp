#include "screens/UICommandResources.h"

UICommandResources::UICommandResources() : UIScreen(ScreenAlign_KeepRight, kType, "CommandResources", false, false) {}

void UICommandResources::Init() {}

void UICommandResources::Update(float dt) {}

void UICommandResources::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
