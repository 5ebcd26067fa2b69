#include "screens/UISound.h"

UISound::UISound() : UIScreen(ScreenAlign_Stretch, kType, "Sound", true, true) {}

void UISound::Init() {}

void UISound::Update(float dt) {}

void UISound::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
