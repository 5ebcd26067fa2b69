#include "ui/UIShieldMeter.h"

#include <CEGUI/CEGUI.h>

#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "objects/Ship.h"
#include "sound/SoundSystem.h"

namespace
{
constexpr float kGlowBelow = 0.33f;
// Each warning sounds at most once in this many seconds of game time.
constexpr float kWarningGap = 5.0f;

// Plays the warning when the shown value crosses the threshold downwards.
void Warn(float shown, float value, float threshold, float& lastTime, const char* sound)
{
    const float now = TimeSystem::Get()->GetGameTime();
    if (shown > threshold && value <= threshold && now > lastTime + kWarningGap)
    {
        lastTime = now;
        SoundSystem::Get()->PlayLibrarySound(GetEnum(EnumMap::SoundType, sound), SoundSystem::Group3D, 1.0f, 0.8f, 0.0f,
                                             false);
    }
}
}

UIShieldMeter::UIShieldMeter()
    : UIShipMeter(ScreenAlign_KeepCentre, kType, "Shield", Slide_Up, Slide_Down),
      m_bar("Shield", UIMeterBar::Horizontal)
{
    m_glow = LayoutWindow("Shield/Glow");
}

void UIShieldMeter::OnShown()
{
    // The warnings can sound at once after a scene change.
    m_time50 = -1.0f;
    m_time20 = -1.0f;
}

void UIShieldMeter::UpdateMeter(Ship* ship, float dt)
{
    const HealthData* health = ship->GetHealthData();
    if (!health || health->m_maxHealth <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float value = health->m_health / health->m_maxHealth;
    SetValue(value);
    SetAlphaIfChanged(m_glow, value < kGlowBelow ? 1.0f : 0.0f, m_glowAlpha);
}

void UIShieldMeter::SetValue(float value)
{
    const float shown = m_bar.GetShownValue();
    if (value == shown)
        return;
    Warn(shown, value, 0.5f, m_time50, "ShieldWarning");
    Warn(shown, value, 0.2f, m_time20, "ShieldDanger");
    m_bar.Show(value);
}
