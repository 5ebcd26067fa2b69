/*
 * Shows a dummy's recent damage rate on the HUD every update, and a reminder about fair comparison
 * when it is placed in a scene.
 */
#include "objects/DPSDummyCustomScript.h"

#include <cstdio>

#include "combat/DamageRecord.h"
#include "combat/HealthData.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"

namespace
{
const char* const kReminder =
    "Remember!  The player chosen in chargen gets damage bonuses!  So be careful not to compare DPS by creating NPCs "
    "then controlling them, because these won't have the player damage multiplier.";
}

std::string DPSDummyCustomScript::FormatRate(float damagePerSecond)
{
    // Ample room: even the largest finite float needs 48 characters with the prefix, a sign and
    // one decimal. A rate of 12.34 reads "DPS = 12.3".
    char text[64];
    std::snprintf(text, sizeof(text), "DPS = %.1f", damagePerSecond);
    return text;
}

void DPSDummyCustomScript::Update(float dt)
{
    // The last dummy updated in a frame holds the tag.
    Hud* hud = Hud::Get();
    const std::string rate = FormatRate(m_owner->GetHealthData()->GetDamageRecord().GetRecentDamageRate());
    if (!hud->TagObject(m_owner->GetMID(), rate))
        GAME_ASSERT_FAIL();
}

void DPSDummyCustomScript::PostAddToScene(Scene* scene)
{
    // Appears on each call of this hook, not once per game.
    GameScreens::Get()->ShowOK(kReminder, "ff5493ff", "OK");
}
