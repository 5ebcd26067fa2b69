/*
 * Scores 0.5 only while no fire ring burns on the person and asks to stop once one does, so the
 * active effect itself marks success. Begin and End change nothing.
 */
#include "ai/TacticFireRing.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

float TacticFireRing::Score(Mobile* person, Scene*)
{
    return IsFireRingActive(person) ? 0.0f : 0.5f;
}

bool TacticFireRing::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    return IsFireRingActive(person);
}

void TacticFireRing::Begin(Mobile*) {}

void TacticFireRing::End(Mobile*) {}
