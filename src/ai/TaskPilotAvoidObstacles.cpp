/*
 * Repeats the avoidance step of FlightSystem until that returns false, which completes the task.
 * The beam is stopped only on calls where the avoidance is still at work.
 */
#include "ai/TaskPilotAvoidObstacles.h"

#include <algorithm>

#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "ai/TacticWorld.h"
#include "ai/TaskPilotSupport.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace pilottask;

int TaskPilotAvoidObstacles::Run(Mobile* pilot, float dt)
{
    if (!ShipOf(pilot))
        return TaskResult_Failed;
    FlightSystem& flight = *FlightSystem::Get();
    if (!flight.AvoidObstacle(pilot, dt, 1.0f))
        return TaskResult_Complete;
    flight.StopBeam(pilot);
    return TaskResult_Ongoing;
}
