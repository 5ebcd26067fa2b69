/*
 * Has FlightSystem look for obstacles and completes at once, so the result does not tell whether
 * one was found.
 */
#include "ai/TaskPilotDetectObstacles.h"

#include <algorithm>

#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "ai/TacticWorld.h"
#include "ai/TaskPilotSupport.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace pilottask;

int TaskPilotDetectObstacles::Run(Mobile* pilot, float)
{
    if (!ShipOf(pilot))
        return TaskResult_Failed;
    FlightSystem::Get()->DetectObstacles(pilot);
    return TaskResult_Complete;
}

int TaskPilotDetectObstacles::RunOffScene(Mobile*, float)
{
    // No detection takes place off the scene, and the task stays Ongoing there.
    return TaskResult_Ongoing;
}
