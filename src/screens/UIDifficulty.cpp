#include "screens/UIDifficulty.h"

UIDifficulty::UIDifficulty() : UIScreen(ScreenAlign_Stretch, kType, "Difficulty", true, true) {}

void UIDifficulty::Init() {}

void UIDifficulty::Update(float dt) {}

void UIDifficulty::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
