#pragma once
#include <memory>
#include <string>
#include <vector>

#include <CEGUI/UDim.h>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
}
class Mission;
class SceneImage;

// The debriefing of a solved mission: its title and portrait, the units
// destroyed on both sides, the player's favoured weapons and stims, the aim,
// damage and kill meters, the badges earned and the reward. Closing it lets
// the mission pay its reward.
class UIMissionSummary : public UIScreen
{
public:
    static constexpr int kType = UIScreen_MissionSummary;

    UIMissionSummary();
    ~UIMissionSummary() override;
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void OnShow() override;
    void OnHide() override;

    // Fills the screen from the mission's statistics.
    void ShowMission(const Mission* mission);
    int GetMissionId() const { return m_missionId; }

    // A tooltip of a bold head and a body below a small circle.
    static std::string HeadBodyTooltip(const std::string& headId, const std::string& bodyId);

private:
    // One row of slots: the windows of each slot and where the slots stand
    // in the layout.
    struct Row
    {
        std::vector<std::vector<CEGUI::Window*>> slots;
        std::vector<CEGUI::UVector2> positions;
        CEGUI::Window* empty = nullptr;
    };
    Row MakeRow(const std::string& prefix, int count, const std::vector<std::string>& parts,
                const std::string& emptyMarker) const;
    // Moves the first `visible` slots of the row to the middle.
    static void CentreRow(const Row& row, int visible);
    void ShowUnits(const Row& row, const Mission& mission, bool enemies);
    void ShowWeapons(const Mission& mission);
    void ShowStims(const Mission& mission);
    void ShowMeters(const Mission& mission);
    void ShowBadges(const Mission& mission);
    void ShowReward(const Mission& mission);
    bool OnClose(const CEGUI::EventArgs& args);
    bool OnHover(const CEGUI::EventArgs& args);

    int m_missionId = 0;
    std::unique_ptr<SceneImage> m_portrait;
    Row m_enemies;
    Row m_friendlies;
    Row m_weapons;
    Row m_stims;
    Row m_badges;
    float m_barHeight = 1.0f;
};
