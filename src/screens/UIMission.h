#pragma once
#include <memory>

#include <CEGUI/UDim.h>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class Listbox;
class EventArgs;
}
class Mission;
class Person;
class SceneImage;

// The player's mission log: the missions the watched character holds, and
// of the selected one its contact, progress, time left, the target's
// portrait and the reward. It opens by itself when a mission arrives that
// the player has not looked at yet.
class UIMission : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Mission;

    UIMission();
    ~UIMission() override;
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Rebuilds the list while shown; selects its first mission, or leaves
    // the details empty.
    void RefreshMissionList(bool selectFirst);
    // Selects the mission in the list (while hidden, the screen opens on it
    // next time).
    void SelectMission(int missionId);
    void ShowMissionDetails(int missionId);
    // Asked to open while the galaxy map's scene was going: it opens next frame.
    bool IsShowPending() const { return m_showPending; }

    // The character whose missions the screens show: the watched person, or
    // the pilot aboard the watched ship.
    static Person* GetWatchedCharacter();
    // Shows the mission's scan image in a portrait: its mesh and framing,
    // turning, a person framed face on.
    static void AddMissionPortrait(SceneImage& portrait, const Mission& mission);

private:
    bool OnSelectionChanged(const CEGUI::EventArgs& args);
    bool OnClose(const CEGUI::EventArgs& args);
    bool OnHover(const CEGUI::EventArgs& args);
    void ClearDetails();
    void ShowReward(const Mission& mission, const Person& person);
    void ShowPortrait(const Mission& mission);
    void UpdateTimeLeft();
    void PulseMeter(float dt);
    int GetSelectedMission() const;

    bool m_showPending = false;
    int m_lastSelected = 0;
    std::unique_ptr<SceneImage> m_portrait;
    bool m_pulseRising = false;
    float m_meterFullWidth = 1.0f;
    CEGUI::URect m_meterArea;
    CEGUI::Listbox* m_list = nullptr;
};
