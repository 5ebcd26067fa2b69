/*
 * Keeps the pilot on this task while his ship's jump is engaged; a ship with no jump engaged
 * completes it at once.
 */
#include "ai/TaskExitJump.h"

#include "ai/ActivityWorld.h"
#include "ai/FlightWorld.h"
#include "ai/ShipTaskWorld.h"
#include "core/LogSystem.h"

int TaskExitJump::Run(Mobile* mobile, float)
{
    Mobile* ship = mobile ? ActivityWorld::Get()->GetParent(mobile) : nullptr;
    if (!ShipTaskWorld::Get()->IsShip(ship))
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    return FlightWorld::Get()->IsJumpEngaged(ship) ? TaskResult_Ongoing : TaskResult_Complete;
}
