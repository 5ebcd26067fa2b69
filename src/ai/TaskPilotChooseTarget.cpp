/*
 * Keeps a pilot's target up to date within a single call: a destroyed target is cleared first, and
 * then a new choice is made if one is due. It is meant for pilots on the scene only, so the
 * off-scene variant asserts and fails.
 */
#include "ai/TaskPilotChooseTarget.h"

#include <algorithm>

#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "ai/TacticWorld.h"
#include "ai/TaskPilotSupport.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace pilottask;

int TaskPilotChooseTarget::Run(Mobile* pilot, float)
{
    PilotData* data = PilotOf(pilot);
    if (!data)
        return TaskResult_Failed;
    FlightSystem& flight = *FlightSystem::Get();
    TargetQuery& query = data->GetTargetQuery();
    if (query.HasTarget())
    {
        Mobile* target = FlightWorld::Get()->GetMobile(query.GetTargetMID());
        if (target && FlightWorld::Get()->GetBody(target).destroyed)
        {
            query.Clear();
            flight.StopBeam(pilot);
        }
    }
    // A target acquired at 100 with a minimum of 5 is kept until the time has passed 105, and a
    // charging beam puts off the switch further.
    if (!flight.IsBeamCharging(pilot) && query.GetTimeTargetAcquired() + data->GetTimeMinSwitchTarget() < GameNow())
        flight.ChooseTarget(pilot);
    return TaskResult_Complete;
}

int TaskPilotChooseTarget::RunOffScene(Mobile*, float)
{
    GAME_ASSERT_FAIL();
    return TaskResult_Failed;
}
