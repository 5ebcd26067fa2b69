#include "screens/UIMissionSummary.h"

#include "missions/Mission.h"
#include "missions/MissionSystem.h"

UIMissionSummary::UIMissionSummary() : UIScreen(ScreenAlign_KeepCentre, kType, "MissionSummary", true, false) {}

void UIMissionSummary::Init() {}

void UIMissionSummary::Update(float dt) {}

void UIMissionSummary::SetActive(bool show, bool runHooks)
{
    const bool closing = !show && IsActive();
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
    if (!closing)
        return;
    // The summary was read: the reward follows.
    Mission* mission = m_missionId != 0 ? MissionSystem::Get()->GetMission(m_missionId, true) : nullptr;
    if (mission && mission->GetStage() == MissionStage_SolvedAwaitingSummary)
        mission->SetStage(MissionStage_SolvedAwaitingReward);
    m_missionId = 0;
}

void UIMissionSummary::ShowMission(const Mission* mission)
{
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_missionId = mission->GetMissionId();
    if (!IsActive())
        SetActive(true, true);
}
