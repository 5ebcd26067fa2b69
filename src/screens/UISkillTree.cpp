#include "screens/UISkillTree.h"

UISkillTree::UISkillTree() : UIScreen(ScreenAlign_KeepLeft, kType, "SkillTree", true, false) {}

void UISkillTree::Init() {}

void UISkillTree::Update(float dt) {}

void UISkillTree::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
