/*
 * Runs one step of an attack on the target held in the pilot's TargetQuery, with the range
 * category setting speed and weapons. Too far away the ship closes at full speed with the beam
 * off, from far to close it slows down and fires, and too close it sets the pilot's swoop flag.
 * The task completes when no target is left.
 */
#include "ai/TaskPilotAimAndFireAtTarget.h"

#include <algorithm>

#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "ai/TacticWorld.h"
#include "ai/TaskPilotSupport.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace pilottask;

int TaskPilotAimAndFireAtTarget::Run(Mobile* pilot, float dt)
{
    Mobile* ship = nullptr;
    PilotData* data = nullptr;
    if (!ShipAndPilot(pilot, ship, data))
        return TaskResult_Failed;
    TargetQuery& query = data->GetTargetQuery();
    if (!query.HasTarget())
        return TaskResult_Complete;
    const FlightWorld& world = *FlightWorld::Get();
    Mobile* target = world.GetMobile(query.GetTargetMID());
    const FlightBody body = target ? world.GetBody(target) : FlightBody();
    // The query holds only a MID, so the mobile is looked up on each call. A wreck or a body
    // queued for deletion counts as gone, and clearing the query makes later calls stop at
    // HasTarget.
    if (!target || body.destroyed || body.deleteQueued)
    {
        query.Clear();
        return TaskResult_Complete;
    }
    // An obstacle must be dealt with before this task runs; one still noted here asserts and
    // fails.
    if (data->HasObstacle())
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    FlightSystem& flight = *FlightSystem::Get();
    switch (query.GetRangeCategory())
    {
    case Range_TooFar:
    {
        flight.StopBeam(pilot);
        flight.AimAtTarget(pilot, dt);
        const FlightShipInfo info = world.GetShipInfo(ship);
        const float now = GameNow();
        const float sinceJump = now - info.timeJumpExit;
        const float sinceArrival = now - info.timeEnteredScene;
        GAME_ASSERT(sinceJump >= 0.0f && sinceArrival >= 0.0f);
        // Boost needs both waits to be over: 25 seconds after a jump exit but 6 after entering the
        // scene, the ship still flies without it.
        flight.FlyFullSpeed(pilot, dt, sinceJump >= 20.0f && sinceArrival >= 10.0f);
        break;
    }
    case Range_Far:
    case Range_Medium:
        flight.AimAtTarget(pilot, dt);
        flight.FlyHalfSpeed(pilot, dt);
        flight.FireBeamWhenAimed(pilot);
        break;
    case Range_Close:
        flight.AimAtTarget(pilot, dt);
        flight.FlyQuarterSpeed(pilot, dt);
        flight.FireBeamWhenAimed(pilot);
        break;
    case Range_TooClose:
        flight.StopBeam(pilot);
        flight.SetEngagedInSwoop(pilot, true);
        // Returning from inside the switch skips the missile call below it.
        return TaskResult_Ongoing;
    default:
        GAME_ASSERT_FAIL();
        return TaskResult_Ongoing;
    }
    flight.FireMissileWhenReady(pilot);
    return TaskResult_Ongoing;
}
