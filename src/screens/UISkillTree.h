#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The player's skills.
class UISkillTree : public UIScreen
{
public:
    static constexpr int kType = UIScreen_SkillTree;

    UISkillTree();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
