#include "screens/UIMissionBrief.h"

#include "sound/SoundSystem.h"
#include "ui/UISystem.h"

UIMissionBrief::UIMissionBrief() : UIScreen(ScreenAlign_Stretch, kType, "MissionBrief", false, true) {}

void UIMissionBrief::Init() {}

void UIMissionBrief::Update(float dt) {}

void UIMissionBrief::SetActive(bool show, bool runHooks)
{
    if (show == IsActive())
        return;
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
    UISystem::Get()->SetMouseCursorSuppressed(show);
}

void UIMissionBrief::HandleBack()
{
    // Backing out silences the briefing's voice-overs, the queued ones too.
    SoundSystem::Get()->StopVoiceOvers();
    SetActive(false, true);
}

void UIMissionBrief::ShowMission(int missionId)
{
    m_missionId = missionId;
    SetActive(true, true);
}
