/*
 * Holds a person in the watching role from the moment its summoning is complete until the fight of
 * the summons is decided. A stamp other than -1 in m_timeSummonComplete is what makes Score
 * answer, and both ShouldStop and End clear it, so the kind is not chosen again until a new
 * summoning sets it.
 */
#include "ai/TacticWatchSummonFight.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

// 500 lies far above scores that run from 0 to 1, so this kind wins over those.
float TacticWatchSummonFight::Score(Mobile* person, Scene*)
{
    const TacticData* data = DataOf(person);
    return data && data->m_timeSummonComplete != -1.0f ? 500.0f : 0.0f;
}

bool TacticWatchSummonFight::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    TacticData* data = DataOf(person);
    if (!data)
        return false;
    const TacticWorld& world = *TacticWorld::Get();
    bool legionLeft = false;
    for (Mobile* other : world.GetSceneMobiles(person))
        if (world.IsPerson(other) && !world.IsGone(other) && world.GetTemplateName(other) == kSummonedTemplate)
            legionLeft = true;
    const float now = GameNow();
    // Ends after 120 s, when no summoned person is left in the scene, or when health falls more
    // than 0.05 below its value at the summoning: from 0.80, below 0.75.
    const bool stop = now - data->m_timeSummonComplete > 120.0f ||
                      HealthFraction(person) < data->m_healthPercentSummonComplete - 0.05f || !legionLeft;
    if (!stop)
        return false;
    GAME_ASSERT(data->m_timeSummonComplete != -1.0f && data->m_healthPercentSummonComplete != 0.0f);
    data->m_timeSummonComplete = -1.0f;
    data->m_healthPercentSummonComplete = 0.0f;
    return true;
}

void TacticWatchSummonFight::Begin(Mobile*) {}

void TacticWatchSummonFight::End(Mobile* person)
{
    if (TacticData* data = DataOf(person))
    {
        data->m_timeSummonComplete = -1.0f;
        data->m_healthPercentSummonComplete = 0.0f;
    }
}
