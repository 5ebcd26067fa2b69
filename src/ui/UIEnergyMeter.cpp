#include "ui/UIEnergyMeter.h"

#include "ui/UIScreenType.h"
#include "ui/UISystem.h"

UIEnergyMeter::UIEnergyMeter() : UIScreen(UIScreen_EnergyMeter) {}

void UIEnergyMeter::FlashLowEnergy(float playTime)
{
    UISystem* ui = UISystem::Get();
    if (auto* meter = ui ? static_cast<UIEnergyMeter*>(ui->GetScreen(UIScreen_EnergyMeter)) : nullptr)
        meter->m_lowEnergyFlashTime = playTime;
}
