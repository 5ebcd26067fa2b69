#include "ui/UIScanDetails.h"

UIScanDetails::UIScanDetails() : UIScreen(ScreenAlign_KeepRight, kType, "ScanDetails", false, false) {}

void UIScanDetails::Init() {}

void UIScanDetails::Update(float dt) {}

void UIScanDetails::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

void UIScanDetails::ShowFor(MID mid, bool universeWide)
{
    m_shownMID = mid;
    SetActive(true, true);
}
