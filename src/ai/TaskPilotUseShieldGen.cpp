/*
 * Fires the shield generator once the ship's health fraction is down to a threshold that depends
 * on the pilot's traits and the last damager. Complete covers both a shot and no need or means for
 * one, while Ongoing means waiting for a charged generator to be able to fire.
 */
#include "ai/TaskPilotUseShieldGen.h"

#include <algorithm>

#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "ai/TacticWorld.h"
#include "ai/TaskPilotSupport.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace pilottask;

int TaskPilotUseShieldGen::Run(Mobile* pilot, float)
{
    Mobile* ship = nullptr;
    PilotData* data = nullptr;
    if (!ShipAndPilot(pilot, ship, data))
        return TaskResult_Failed;
    const TacticWorld& tactics = *TacticWorld::Get();
    const FlightWorld& world = *FlightWorld::Get();
    float threshold = 0.35f;
    // For a pilot with both traits the higher threshold wins.
    if (data->HasTrait(PilotTrait_HealthConscious))
        threshold = 0.45f;
    else if (data->HasTrait(PilotTrait_LivinOnTheEdge))
        threshold = 0.25f;
    const TacticHealth health = tactics.GetHealth(ship);
    Mobile* playerShip = world.GetPlayerShip();
    // At difficulty 1 a ship last hit by the player's ship shields itself later: 0.35 becomes
    // 0.175.
    if (world.GetSpaceDifficulty() == 1 && playerShip && health.lastDamager == world.GetBody(playerShip).mid)
        threshold /= 2.0f;
    if (health.fraction > threshold || !tactics.HasShieldGen(ship))
        return TaskResult_Complete;
    if (tactics.GetShieldGenCharges(ship) <= 0)
        return TaskResult_Complete;
    if (!tactics.CanShieldGenFire(ship))
        return TaskResult_Ongoing;
    tactics.FireShieldGen(ship);
    return TaskResult_Complete;
}
