#include "ui/UIRadar.h"

#include "core/EnumMap.h"
#include "sound/SoundSystem.h"

UIRadar::UIRadar() : UIScreen(ScreenAlign_KeepRight, kType, "Radar", false, false) {}

void UIRadar::Init() {}

void UIRadar::Update(float dt) {}

void UIRadar::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

void UIRadar::SetMarkedMobile(MID mid)
{
    if (mid == m_markedMobile)
        return;
    m_markedMobile = mid;
    if (mid == 0)
        return;
    m_pingScale = 1.0f;
    SoundSystem::Get()->PlayLibrarySound(GetEnum(EnumMap::SoundType, "UI_RadarPing"), SoundSystem::GroupUI, 0.9f, 0.5f,
                                         0.7f, true);
}
