/*
 * Scores a constant 1 for whoever asks, needs no setup, and clears the pilot's manoeuvre at the
 * end.
 */
#include "ai/TacticBattleShipPilot.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"

using namespace tactic;

float TacticBattleShipPilot::Score(Mobile*, Scene*)
{
    return 1.0f;
}

void TacticBattleShipPilot::Begin(Mobile*) {}

// A new battleship tactic starts again with the braking phase.
void TacticBattleShipPilot::End(Mobile* person)
{
    // A person without pilot data has no manoeuvre to clear, so nothing happens.
    if (PilotData* pilot = FlightWorld::Get()->GetPilotData(person))
        pilot->ClearManoeuvre();
}
