#include "ui/UIEnergyMeter.h"

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "objects/EnergyBank.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "ui/UISystem.h"

namespace
{
constexpr float kSlideTime = 0.3f;
// The glow rises for a quarter second and falls for another.
constexpr float kFlashHalf = 0.25f;
}

UIEnergyMeter::UIEnergyMeter()
    : UIScreen(ScreenAlign_KeepRight, kType, "Energy", false, false), m_bar("Energy", UIMeterBar::Vertical)
{
    m_glow = LayoutWindow("Energy/LowEnergyGlow");
}

void UIEnergyMeter::Init() {}

void UIEnergyMeter::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    if (show)
        SlideIn(Slide_Left, kSlideTime);
    else
        SlideOut(Slide_Right, kSlideTime);
    UIScreen::SetActive(show, runHooks);
}

void UIEnergyMeter::Update(float dt)
{
    UpdateSlideIn();
    UpdateSlideOut();
    if (!m_active)
        return;
    Ship* ship = CameraSystem::Get()->GetWatchedShip();
    if (!ship)
        return;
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
    m_glow->setAlpha(d < kFlashHalf ? d / kFlashHalf : 1.0f - (d - kFlashHalf) / kFlashHalf);
}

void UIEnergyMeter::FlashLowEnergy(float playTime)
{
    UISystem* ui = UISystem::Get();
    if (ui->HasScreens())
        ui->GetScreen<UIEnergyMeter>()->m_lowEnergyTime = playTime;
}
