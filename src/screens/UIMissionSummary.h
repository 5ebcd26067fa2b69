#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

class Mission;

// The summary of a finished mission.
class UIMissionSummary : public UIScreen
{
public:
    static constexpr int kType = UIScreen_MissionSummary;

    UIMissionSummary();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Shows the finished mission; closing the summary lets the mission be
    // rewarded. Its statistics' panels come with the screen's layout.
    void ShowMission(const Mission* mission);
    int GetMissionId() const { return m_missionId; }

private:
    int m_missionId = 0;
};
