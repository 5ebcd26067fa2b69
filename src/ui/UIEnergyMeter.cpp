/*
 * Passes the ship's energy fraction to a bar and runs a timed glow. FlashLowEnergy only stores a
 * start time on the screen; UpdateMeter then derives the glow from the time passed since, so no
 * caller has to switch it off.
 */
#include "ui/UIEnergyMeter.h"

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "objects/EnergyBank.h"
#include "objects/Ship.h"
#include "ui/UISystem.h"

namespace
{
// The glow rises for a quarter second and falls for another.
constexpr float kFlashHalf = 0.25f;
}

UIEnergyMeter::UIEnergyMeter()
    : UIShipMeter(ScreenAlign_KeepRight, kType, "Energy", Slide_Left, Slide_Right),
      m_bar("Energy", UIMeterBar::Vertical)
{
    m_glow = LayoutWindow("Energy/LowEnergyGlow");
}

void UIEnergyMeter::UpdateMeter(Ship* ship, float dt)
{
    EnergyBank* bank = ship->GetEnergyBank();
    if (!bank)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SetValue(bank->GetEnergyFraction());
    UpdateLowEnergyGlow();
}

void UIEnergyMeter::SetValue(float value)
{
    if (value != m_bar.GetShownValue())
        m_bar.Show(value);
}

void UIEnergyMeter::UpdateLowEnergyGlow()
{
    if (!m_glow)
        return;
    const float d = TimeSystem::Get()->GetRealTime() - m_lowEnergyTime;
    if (d > 2.0f * kFlashHalf)
    {
        m_glow->setVisible(false);
        return;
    }
    m_glow->setVisible(true);
    // Alpha climbs to 1 and falls back: 0.1 s after the start it is 0.4, at 0.25 s it is 1, and at
    // 0.4 s it is 0.4 again.
    m_glow->setAlpha(d < kFlashHalf ? d / kFlashHalf : 1.0f - (d - kFlashHalf) / kFlashHalf);
}

void UIEnergyMeter::FlashLowEnergy(float playTime)
{
    UISystem* ui = UISystem::Get();
    if (ui->HasScreens())
        ui->GetScreen<UIEnergyMeter>()->m_lowEnergyTime = playTime;
}
