/*
 * Summons creatures up to three times, each time at a lower health and in greater number. The
 * count of runs in TacticData drives both the threshold in Score and the number set in Begin, and
 * ShouldStop waits until that number has appeared.
 */
#include "ai/TacticSummon.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

float TacticSummon::Score(Mobile* person, Scene*)
{
    static const float kHealthBelow[] = {0.75f, 0.5f, 0.25f};
    const TacticData* data = DataOf(person);
    if (!data)
        return 0.0f;
    const int n = data->m_numExecTacticSummon;
    // Must come before the table lookup, which has entries only for 0, 1 and 2.
    if (n >= 3)
        return 0.0f;
    if (n < 0)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    // After one summon n is 1, so the next waits for health below half.
    return HealthFraction(person) < kHealthBelow[n] ? 1000.0f : 0.0f;
}

bool TacticSummon::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    TacticData* data = DataOf(person);
    if (!data || TacticWorld::Get()->IsActionCurrent(person, kSpecialAttack4) ||
        data->m_numCreaturesSummoned < data->m_numCreaturesToSummon)
        return false;
    // Time and health are recorded only on a finished summon, not when the run is cut short.
    data->m_timeSummonComplete = GameNow();
    data->m_healthPercentSummonComplete = HealthFraction(person);
    return true;
}

void TacticSummon::Begin(Mobile* person)
{
    TacticData* data = DataOf(person);
    if (!data)
        return;
    data->m_numCreaturesSummoned = 0;
    data->m_posSummon = Ogre::Vector3::ZERO;
    const int n = data->m_numExecTacticSummon;
    // The three runs call 2, 3 and 4 creatures.
    if (n >= 0 && n <= 2)
        data->m_numCreaturesToSummon = n + 2;
    else
    {
        GAME_ASSERT_FAIL();
        data->m_numCreaturesToSummon = 1;
    }
    // Raised after n is read and at the start, so an interrupted summon still uses up its
    // threshold.
    ++data->m_numExecTacticSummon;
}

void TacticSummon::End(Mobile* person)
{
    TacticData* data = DataOf(person);
    if (!data)
        return;
    data->m_numCreaturesToSummon = 0;
    data->m_numCreaturesSummoned = 0;
    data->m_posSummon = Ogre::Vector3::ZERO;
}
