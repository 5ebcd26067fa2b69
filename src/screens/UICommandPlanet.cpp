#include "screens/UICommandPlanet.h"

UICommandPlanet::UICommandPlanet() : UIScreen(ScreenAlign_KeepLeft, kType, "CommandPlanet", true, false) {}

void UICommandPlanet::Init() {}

void UICommandPlanet::Update(float dt) {}

void UICommandPlanet::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
