#include "screens/UIGalaxyView.h"

UIGalaxyView::UIGalaxyView() : UIScreen(ScreenAlign_Stretch, kType, "GalaxyView", false, false) {}

void UIGalaxyView::Init() {}

void UIGalaxyView::Update(float dt) {}

void UIGalaxyView::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
