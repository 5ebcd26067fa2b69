#include "ui/UIHint.h"

#include "core/TimeSystem.h"

UIHint::UIHint() : UIScreen(ScreenAlign_KeepCentre, kType, "Hint", false, false) {}

void UIHint::Init() {}

void UIHint::Update(float dt) {}

void UIHint::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

void UIHint::Blink()
{
    m_blinkStart = TimeSystem::Get()->GetRealTime();
}
