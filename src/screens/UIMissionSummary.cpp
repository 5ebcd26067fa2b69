#include "screens/UIMissionSummary.h"

UIMissionSummary::UIMissionSummary() : UIScreen(ScreenAlign_KeepCentre, kType, "MissionSummary", true, false) {}

void UIMissionSummary::Init() {}

void UIMissionSummary::Update(float dt) {}

void UIMissionSummary::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
