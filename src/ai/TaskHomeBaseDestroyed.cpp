/*
 * Brakes the ship for a random one to five seconds, then shows the jump flash and queues the ship
 * for deletion. The deadline is kept in the pilot's ActivityData between runs.
 */
#include "ai/TaskHomeBaseDestroyed.h"

#include "ai/ActivityData.h"
#include "ai/ActivityWorld.h"
#include "ai/FlightSystem.h"
#include "ai/ShipTaskWorld.h"
#include "ai/TaskSupport.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"

namespace
{
constexpr float kLeaveDelayMin = 1.0f;
constexpr float kLeaveDelayMax = 5.0f;
// The ship is gone this long after its flash.
constexpr float kGoneAfterFlash = 0.5f;
}

int TaskHomeBaseDestroyed::Run(Mobile* mobile, float dt)
{
    Mobile* ship = ShipOfTaskPilot(mobile);
    ActivityData* data = ship ? ActivityWorld::Get()->GetActivityData(mobile) : nullptr;
    if (!data)
        return TaskResult_Failed;
    FlightSystem::Get()->Brake(mobile, dt);
    const float now = GameNow();
    // Drawn once and then kept; a new draw on each run would keep moving the deadline.
    if (!data->IsTimeDelayTaskUntilSet())
        data->SetTimeDelayTaskUntil(now + MathUtil::RangeRandom(kLeaveDelayMin, kLeaveDelayMax));
    if (now < data->GetTimeDelayTaskUntil())
        return TaskResult_Ongoing;
    const ShipTaskWorld& ships = *ShipTaskWorld::Get();
    ships.ShowJumpFlash(ship);
    // The deletion is delayed so that the flash covers the ship's disappearance.
    ships.QueueDelete(ship, kGoneAfterFlash);
    return TaskResult_Complete;
}
