#include "screens/UIEquipment.h"

UIEquipment::UIEquipment() : UIScreen(ScreenAlign_KeepRight, kType, "Equipment", true, false) {}

void UIEquipment::Init() {}

void UIEquipment::Update(float dt) {}

void UIEquipment::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
