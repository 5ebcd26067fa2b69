#include "screens/UICommandStation.h"

UICommandStation::UICommandStation() : UIScreen(ScreenAlign_KeepLeft, kType, "CommandStation", true, false) {}

void UICommandStation::Init() {}

void UICommandStation::Update(float dt) {}

void UICommandStation::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
