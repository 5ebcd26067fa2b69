#pragma once
#include <map>
#include <string>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
}
class Skill;

// The watched person's skills: sixteen boxes in four columns (skill.xml
// names each skill's box), the skill points with the progress towards the
// next, a glow on every skill that can be learned now. A click on a box
// learns its skill for a point after a question.
class UISkillTree : public UIScreen
{
public:
    static constexpr int kType = UIScreen_SkillTree;

    UISkillTree();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void OnDialogOK() override;
    void OnDialogResult(bool accepted) override;

    // Fills the boxes, the points and the hint anew.
    void Refresh();

    // The tooltip markup of a skill for every screen that shows one: name,
    // icon, the text of optionalTextId (none when empty) and the description
    // with the names of the stim it unlocks, its effect's duration and
    // Berserk's bonuses. A null skill asserts and gives "".
    static std::string GetSkillTooltip(const Skill* skill, const std::string& optionalTextId);

private:
    void UpdatePoints();
    void UpdateGlows();
    void BuildDPadMap();
    // Sets a box without taking it for the player's choice.
    void SetSelected(CEGUI::Window* box, bool selected);
    void ShowNotice(const std::string& text);
    bool OnSkillCheckChanged(const CEGUI::EventArgs& args);
    bool OnCloseClicked(const CEGUI::EventArgs& args);
    bool OnCloseHovered(const CEGUI::EventArgs& args);

    std::map<std::string, CEGUI::Window*> m_boxes;
    std::map<CEGUI::Window*, std::string> m_skillOfBox;
    std::map<CEGUI::Window*, std::string> m_skillOfGlow;
    const Skill* m_pendingSkill = nullptr;
    bool m_updating = false;
};
