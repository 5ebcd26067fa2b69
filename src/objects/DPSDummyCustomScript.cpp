#include "objects/DPSDummyCustomScript.h"

#include <cstdio>

#include "combat/DamageRecord.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "screens/UIDialog.h"
#include "ui/UINameTag.h"
#include "ui/UISystem.h"

namespace
{
const char* const kReminder =
    "Remember!  The player chosen in chargen gets damage bonuses!  So be careful not to compare DPS by creating NPCs "
    "then controlling them, because these won't have the player damage multiplier.";
}

std::string DPSDummyCustomScript::FormatRate(float damagePerSecond)
{
    char text[64];
    std::snprintf(text, sizeof(text), "DPS = %.1f", damagePerSecond);
    return text;
}

void DPSDummyCustomScript::Update(float dt)
{
    UISystem* ui = UISystem::Get();
    UINameTag* tag = ui ? ui->GetScreen<UINameTag>() : nullptr;
    if (!tag)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The last dummy updated in a frame holds the tag.
    tag->SetTaggedMid(m_owner->GetMID());
    if (tag->IsTaggedMid(m_owner->GetMID()))
        tag->SetTagText(FormatRate(m_owner->GetHealthData()->GetDamageRecord().GetRecentDamageRate()));
}

void DPSDummyCustomScript::PostAddToScene(Scene* scene)
{
    UISystem* ui = UISystem::Get();
    UIDialog* dialog = ui ? ui->GetScreen<UIDialog>() : nullptr;
    if (!dialog)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    dialog->ShowOK(kReminder, "ff5493ff", "OK");
}
