/*
 * Scores 1000 while the person's fire ring effect is active and 0 otherwise, and asks to stop once
 * the effect is gone.
 */
#include "ai/TacticFireLine.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

float TacticFireLine::Score(Mobile* person, Scene*)
{
    return IsFireRingActive(person) ? 1000.0f : 0.0f;
}

bool TacticFireLine::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    return !IsFireRingActive(person);
}

void TacticFireLine::Begin(Mobile* person)
{
    BeginFireTargeting(person, {{kShip, 0.0f}, {kDevice, 0.0f}});
}

void TacticFireLine::End(Mobile* person)
{
    // The true keeps the weapon choice, so only targeting, bands and reactions are reset.
    EndTargeting(person, true);
}
