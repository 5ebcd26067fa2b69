#include "screens/UICommandColony.h"

UICommandColony::UICommandColony() : UIScreen(ScreenAlign_KeepLeft, kType, "CommandColony", true, false) {}

void UICommandColony::Init() {}

void UICommandColony::Update(float dt) {}

void UICommandColony::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
