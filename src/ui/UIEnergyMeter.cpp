#include "ui/UIEnergyMeter.h"

#include "ui/UISystem.h"

UIEnergyMeter::UIEnergyMeter() : UIScreen(ScreenAlign_KeepRight, kType, "Energy", false, false) {}

void UIEnergyMeter::Init() {}

void UIEnergyMeter::Update(float dt) {}

void UIEnergyMeter::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

void UIEnergyMeter::FlashLowEnergy(float playTime)
{
    UISystem* ui = UISystem::Get();
    if (ui->HasScreens())
        ui->GetScreen<UIEnergyMeter>()->m_lowEnergyFlashTime = playTime;
}
