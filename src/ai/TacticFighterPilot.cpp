/*
 * Gives a constant score of 1 and sets up and clears nothing; ShouldStop stays the base class's,
 * which never asks to end.
 */
#include "ai/TacticFighterPilot.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

float TacticFighterPilot::Score(Mobile*, Scene*)
{
    return 1.0f;
}

void TacticFighterPilot::Begin(Mobile*) {}

void TacticFighterPilot::End(Mobile*) {}
