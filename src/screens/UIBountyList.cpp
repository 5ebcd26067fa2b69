#include "screens/UIBountyList.h"

UIBountyList::UIBountyList() : UIScreen(ScreenAlign_KeepCentre, kType, "BountyList", true, false) {}

void UIBountyList::Init() {}

void UIBountyList::Update(float dt) {}

void UIBountyList::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
