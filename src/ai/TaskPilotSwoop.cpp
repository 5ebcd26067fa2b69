/*
 * Carries on a swoop that was started by setting the pilot's swoop flag, turning away from the
 * target at full speed with the beam off. After 20 seconds, or sooner if the swoop distance is
 * reached, it clears the flag and completes.
 */
#include "ai/TaskPilotSwoop.h"

#include <algorithm>

#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "ai/TacticWorld.h"
#include "ai/TaskPilotSupport.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace pilottask;

int TaskPilotSwoop::Run(Mobile* pilot, float dt)
{
    PilotData* data = PilotOf(pilot);
    if (!data || !data->IsEngagedInSwoop())
    {
        // With data present this fires, as the task was run for a pilot who is not swooping.
        GAME_ASSERT(!data);
        return TaskResult_Failed;
    }
    TargetQuery& query = data->GetTargetQuery();
    if (!query.HasTarget())
        return TaskResult_Complete;
    FlightSystem& flight = *FlightSystem::Get();
    flight.StopBeam(pilot);
    if (GameNow() - data->GetTimeEngageSwoop() < 20.0f && query.GetDistanceToSurface() < flight.GetSwoopDistance(pilot))
    {
        flight.TurnAwayFromTarget(pilot, dt);
        flight.FlyFullSpeed(pilot, dt, true);
        return TaskResult_Ongoing;
    }
    flight.SetEngagedInSwoop(pilot, false);
    return TaskResult_Complete;
}
