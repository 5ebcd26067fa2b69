#pragma once
#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

class GalaxyView3D;
class Mission;
class MissionBrief;
class MissionBriefStep;

// The briefing of a mission, played over the galaxy map with the game
// paused: step by step it speaks its voice lines, moves the map's camera,
// marks planets, draws path arrows, opens scan details and waits for the
// camera, the voices and a pause of its own. When it ends, or the player
// backs out, the mission screen opens on the mission.
class UIMissionBrief : public UIScreen
{
public:
    static constexpr int kType = UIScreen_MissionBrief;

    UIMissionBrief();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // The back key: ends the briefing, silencing the step's voice.
    void HandleBack();
    // Starts the briefing of the mission. While the galaxy map is still
    // closing it waits and starts once the map can open again.
    void ShowMission(int missionId);
    int GetMissionId() const { return m_missionId; }
    int GetStepIndex() const { return m_stepIndex; }

private:
    const MissionBrief* FindBrief(const Mission& mission) const;
    void SelectGalaxy(const Mission& mission);
    void MoveToStep(int index);
    bool StepApplies(const Mission& mission, const MissionBriefStep& step) const;
    void PlayStep(const Mission& mission, const MissionBriefStep& step);
    void MoveCamera(const Mission& mission, const MissionBriefStep& step, GalaxyView3D& view) const;
    void ShowScanDetails(const Mission& mission, const MissionBriefStep& step) const;
    // The enemy and friendly marks and the path arrows of the step.
    void MarkMap(const Mission& mission, const MissionBriefStep& step, GalaxyView3D& view) const;
    // Ends the briefing and hands over to the mission screen.
    void Finish();

    int m_missionId = 0;
    int m_stepIndex = 0;
    float m_pauseStart = -1.0f;
    bool m_startPending = false;
};
