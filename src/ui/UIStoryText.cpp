#include "ui/UIStoryText.h"

UIStoryText::UIStoryText() : UIScreen(ScreenAlign_Stretch, kType, "StoryText", false, false) {}

void UIStoryText::Init() {}

void UIStoryText::Update(float dt) {}

void UIStoryText::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
