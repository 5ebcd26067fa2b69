#include "screens/UIGalaxyViewControls.h"

UIGalaxyViewControls::UIGalaxyViewControls() : UIScreen(ScreenAlign_Stretch, kType, "GalaxyViewControls", true, true) {}

void UIGalaxyViewControls::Init() {}

void UIGalaxyViewControls::Update(float dt) {}

void UIGalaxyViewControls::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
