#include "screens/UISave.h"

UISave::UISave() : UIScreen(ScreenAlign_Stretch, kType, "Save", true, true) {}

void UISave::Init() {}

void UISave::Update(float dt) {}

void UISave::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

void UISave::HandleConfirm()
{
    // The name entry comes with the save screen itself; until then there is
    // nothing to confirm.
}
