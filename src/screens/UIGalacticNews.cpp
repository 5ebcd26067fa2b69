#include "screens/UIGalacticNews.h"

UIGalacticNews::UIGalacticNews() : UIScreen(ScreenAlign_Stretch, kType, "GalacticNews", true, true) {}

void UIGalacticNews::Init() {}

void UIGalacticNews::Update(float dt) {}

void UIGalacticNews::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
