#include "ai/TaskDefendStation.h"

#include "ai/ActivityWorld.h"
#include "ai/FlightSystem.h"
#include "ai/ShipTaskWorld.h"
#include "ai/TaskSupport.h"
#include "core/LogSystem.h"

int TaskDefendStation::Run(Mobile* mobile, float dt)
{
    return RunOffScene(mobile, dt);
}

int TaskDefendStation::RunOffScene(Mobile* mobile, float dt)
{
    const ShipTaskWorld& ships = *ShipTaskWorld::Get();
    Mobile* ship = ShipOfTaskPilot(mobile);
    if (!ship)
        return TaskResult_Failed;
    const MID homeMID = ships.GetHomeBaseMID(ship);
    if (homeMID == 0)
        return TaskResult_Complete;
    Mobile* home = ActivityWorld::Get()->GetMobile(homeMID);
    if (!home)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    // Still on its way out of the station.
    if (ships.IsQueuedToLaunch(home, ship, true))
        return TaskResult_Ongoing;
    // It waits out there while the station sees enemies; the pilot's
    // tactics take over when a fight comes to him.
    if (ships.AreHostilesDetected(home))
    {
        FlightSystem::Get()->Brake(mobile, dt);
        return TaskResult_Ongoing;
    }
    return TaskResult_Complete;
}
