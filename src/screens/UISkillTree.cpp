#include "screens/UISkillTree.h"

#include <CEGUI/String.h>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "items/Effect.h"
#include "items/EffectSystem.h"
#include "items/ItemFactory.h"
#include "items/Stim.h"
#include "missions/Skill.h"
#include "core/UIText.h"

UISkillTree::UISkillTree() : UIScreen(ScreenAlign_KeepLeft, kType, "SkillTree", true, false) {}

void UISkillTree::Init() {}

void UISkillTree::Update(float dt) {}

void UISkillTree::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

std::string UISkillTree::GetSkillTooltip(const Skill* skill, const std::string& optionalTextId)
{
    if (!skill)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    const TextDirectory* texts = TextDirectory::Get();
    std::string tip = "[font='FontNormal'][colour='FF000000']$SKILL_NAME$\n";
    tip += "[top-padding='5'][bottom-padding='10'][image-width='70'][image-height='70'][colour='FFFFFFFF'][image='" +
           skill->m_icon + "']\n";
    tip += "$OPTIONAL_TEXT$[top-padding='0'][bottom-padding='0'][font='FontSmall'][colour='FF000000']$DESCRIPTION$\n";
    TextDirectory::InsertVar(tip, "$SKILL_NAME$", texts->LookupTextOrSame(skill->m_name));
    std::string description = texts->LookupTextOrSame(skill->m_description);
    if (!skill->m_unlockedStim.empty())
    {
        const Stim* stim = ItemFactory::Get()->FindStim(skill->m_unlockedStim, true);
        if (!stim)
            GAME_ASSERT_FAIL();
        else if (description.find("$UNLOCKED_STIM_NAME$") != std::string::npos)
        {
            TextDirectory::InsertVar(description, "$UNLOCKED_STIM_NAME$", texts->LookupTextOrSame(stim->GetName()));
            if (description.find("$UNLOCKED_STIM_DESCRIPTION$") != std::string::npos)
                TextDirectory::InsertVar(description, "$UNLOCKED_STIM_DESCRIPTION$",
                                         texts->LookupTextOrSame(stim->GetDescription()));
        }
    }
    if (!skill->m_usageEffect.empty())
    {
        const Effect* effect = EffectSystem::Get()->FindTemplate(skill->m_usageEffect);
        if (!effect)
            GAME_ASSERT_FAIL();
        else if (effect->m_duration != -1.0f && description.find("$DURATION$") != std::string::npos)
            TextDirectory::InsertVar(description, "$DURATION$", effect->m_duration);
    }
    TextDirectory::InsertVar(tip, "$DESCRIPTION$", description);
    TextDirectory::InsertVar(tip, "$OPTIONAL_TEXT$",
                             optionalTextId.empty() ? std::string() : texts->LookupText(optionalTextId));
    return ToUTF8(InsertLineBreaks(ToCEGUIString(tip), 55));
}
