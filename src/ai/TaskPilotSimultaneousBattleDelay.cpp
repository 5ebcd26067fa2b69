/*
 * Keeps a ship that is not shown out of action while the player's ship is in combat, resetting its
 * engine controls and stopping its beam on each call. It completes once the ship is shown or that
 * combat is over.
 */
#include "ai/TaskPilotSimultaneousBattleDelay.h"

#include <algorithm>

#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "ai/TacticWorld.h"
#include "ai/TaskPilotSupport.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace pilottask;

int TaskPilotSimultaneousBattleDelay::Run(Mobile* pilot, float)
{
    Mobile* ship = ShipOf(pilot);
    if (!ship)
        return TaskResult_Failed;
    const TacticWorld& tactics = *TacticWorld::Get();
    if (tactics.IsShown(ship) || !tactics.IsPlayerShipInCombat())
        return TaskResult_Complete;
    tactics.ResetEngineControls(ship);
    FlightSystem::Get()->StopBeam(pilot);
    return TaskResult_Ongoing;
}
