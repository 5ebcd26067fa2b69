/*
 * Runs a creature's beam attack until its target is gone or 3 s have passed since the recorded
 * reflect damage. The reflect time lives in TacticData and is cleared at both ends of a run.
 */
#include "ai/TacticRayBeam.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

float TacticRayBeam::Score(Mobile* person, Scene*)
{
    return IsFireRingActive(person) ? 0.0f : 0.5f;
}

bool TacticRayBeam::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    const TacticData* data = DataOf(person);
    if (!data)
        return false;
    const float now = GameNow();
    // The instant of the start is exempt, as no target may have been chosen yet.
    if (!TargetOf(person) && data->GetTimeCurrentTacticStarted() != now)
        return true;
    return data->m_timeRayReflectDamage != -1.0f && now - data->m_timeRayReflectDamage > 3.0f;
}

void TacticRayBeam::Begin(Mobile* person)
{
    BeginFireTargeting(person, {{kShip, 0.0f}});
    // A stale time from earlier would make ShouldStop end the new run at once.
    DataOf(person)->m_timeRayReflectDamage = -1.0f;
}

void TacticRayBeam::End(Mobile* person)
{
    EndTargeting(person, true);
    if (TacticData* data = DataOf(person))
        data->m_timeRayReflectDamage = -1.0f;
}
