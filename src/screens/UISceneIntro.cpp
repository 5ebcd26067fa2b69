#include "screens/UISceneIntro.h"

UISceneIntro::UISceneIntro() : UIScreen(ScreenAlign_KeepCentre, kType, "SceneIntro", false, false) {}

void UISceneIntro::Init() {}

void UISceneIntro::Update(float dt) {}

void UISceneIntro::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
