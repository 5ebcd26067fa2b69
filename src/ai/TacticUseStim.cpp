/*
 * Scores 0 for everyone, never asks to stop and does nothing on begin or end, so it leaves the
 * person's state as it was.
 */
#include "ai/TacticUseStim.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

float TacticUseStim::Score(Mobile*, Scene*)
{
    return 0.0f;
}

bool TacticUseStim::ShouldStop(Mobile*, Scene*, bool& longBan)
{
    longBan = false;
    return false;
}

void TacticUseStim::Begin(Mobile*) {}

void TacticUseStim::End(Mobile*) {}
