#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The briefing of a mission. It pauses the game and keeps the mouse cursor
// hidden while shown.
class UIMissionBrief : public UIScreen
{
public:
    static constexpr int kType = UIScreen_MissionBrief;

    UIMissionBrief();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // The back key: ends the briefing.
    void HandleBack();
    // Opens the briefing of the mission. Its steps are played by the
    // brief's playback, which comes with the galaxy map.
    void ShowMission(int missionId);
    int GetMissionId() const { return m_missionId; }

private:
    int m_missionId = 0;
};
