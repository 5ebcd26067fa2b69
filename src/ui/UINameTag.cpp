#include "ui/UINameTag.h"

UINameTag::UINameTag() : UIScreen(ScreenAlign_Stretch, kType, "NameTag", false, false) {}

void UINameTag::Init() {}

void UINameTag::Update(float dt) {}

void UINameTag::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
