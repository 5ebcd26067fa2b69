/*
 * Flies evasively at full speed with the beam off, using the steer and roll commands already
 * stored in PilotData. It returns Ongoing for as long as the ship, its engine and the pilot's data
 * are there, so it does not end by itself.
 */
#include "ai/TaskPilotAvoidDamage.h"

#include <algorithm>

#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "ai/TacticWorld.h"
#include "ai/TaskPilotSupport.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace pilottask;

int TaskPilotAvoidDamage::Run(Mobile* pilot, float dt)
{
    Mobile* ship = nullptr;
    PilotData* data = nullptr;
    if (!ShipAndPilot(pilot, ship, data) || !HasEngine(ship))
        return TaskResult_Failed;
    FlightSystem& flight = *FlightSystem::Get();
    flight.StopBeam(pilot);
    // Other pilots get the boost only in the first 30 seconds after arriving.
    const bool boost = data->HasTrait(PilotTrait_SpeedyGonzales) || SecondsSinceArrival(ship) < 30.0f;
    flight.FlyFullSpeed(pilot, dt, boost);
    const FlightWorld& world = *FlightWorld::Get();
    world.ApplyControl(ship, data->GetAvoidanceSteerType(), dt);
    const FlightCommand roll = data->GetAvoidanceRollType();
    if (roll != FlightCommand_None)
        world.ApplyControl(ship, roll, dt);
    return TaskResult_Ongoing;
}
