#include "ui/UIRadar.h"

#include "core/EnumMap.h"
#include "sound/SoundSystem.h"
#include "story/TutorialSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

UIRadar::UIRadar() : UIScreen(ScreenAlign_KeepRight, kType, "Radar", false, false) {}

void UIRadar::Init() {}

void UIRadar::Update(float dt) {}

void UIRadar::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

float UIRadar::GetRange() const
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsStation())
        return 500.0f;
    const int challenge = TutorialSystem::Get()->GetActiveHoloChallenge();
    return challenge == 1 || challenge == 2 ? 100.0f : 250.0f;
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
