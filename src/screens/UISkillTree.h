#pragma once
#include <string>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

class Skill;

// The player's skills.
class UISkillTree : public UIScreen
{
public:
    static constexpr int kType = UIScreen_SkillTree;

    UISkillTree();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // The tooltip markup of a skill for every screen that shows one: name,
    // icon, the text of optionalTextId (none when empty) and the description
    // with the names of the stim it unlocks and its effect's duration. A null
    // skill asserts and gives "".
    static std::string GetSkillTooltip(const Skill* skill, const std::string& optionalTextId);
};
