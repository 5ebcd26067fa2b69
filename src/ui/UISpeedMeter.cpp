#include "ui/UISpeedMeter.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "objects/Engine.h"
#include "objects/Ship.h"

namespace
{
// The speed fraction above which a rise ends the collision warning.
constexpr float kRecoveredSpeed = 0.35f;
constexpr float kWarningSeconds = 10.0f;
constexpr float kWarningFadeRate = 4.0f;
// The boost bonus runs 0..4; at 4 the glow is opaque.
constexpr float kBoostGlowPerBonus = 0.25f;
}

UISpeedMeter::UISpeedMeter()
    : UIShipMeter(ScreenAlign_KeepLeft, kType, "Speed", Slide_Right, Slide_Left), m_bar("Speed", UIMeterBar::Vertical)
{
    m_boostGlow = LayoutWindow("Speed/Glow");
    m_warningGlow = LayoutWindow("Speed/LowSpeedWarningGlow");
}

void UISpeedMeter::UpdateMeter(Ship* ship, float dt)
{
    Engine* engine = ship->GetEngine();
    if (!engine)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SetValue(std::clamp(engine->GetSpeedFraction(), 0.0f, 1.0f));
    SetAlphaIfChanged(m_boostGlow, engine->GetSpeedBonus() * kBoostGlowPerBonus, m_boostGlowAlpha);

    const float collision = ship->Body().GetTimeLastCollision();
    const float sinceCollision = TimeSystem::Get()->GetGameTime() - collision;
    // A ship that never collided keeps -1, which is no collision at all (not
    // one at the start of the game).
    const bool warn = collision >= 0.0f && sinceCollision <= kWarningSeconds && collision >= m_timeSpeedRose;
    const float from = std::max(m_warningAlpha, 0.0f);
    const float alpha = std::clamp(from + (warn ? 1.0f : -1.0f) * kWarningFadeRate * dt, 0.0f, 1.0f);
    SetAlphaIfChanged(m_warningGlow, alpha, m_warningAlpha);
}

void UISpeedMeter::SetValue(float value)
{
    const float shown = m_bar.GetShownValue();
    if (value == shown)
        return;
    if (value > shown && value > kRecoveredSpeed)
        m_timeSpeedRose = TimeSystem::Get()->GetGameTime();
    m_bar.Show(value);
}
