#include "screens/UICommandHeader.h"

#include "core/LogSystem.h"

UICommandHeader::UICommandHeader() : UIScreen(ScreenAlign_KeepCentre, kType, "CommandHeader", false, false) {}

void UICommandHeader::Init() {}

void UICommandHeader::Update(float dt) {}

void UICommandHeader::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
