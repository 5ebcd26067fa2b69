/*
 * Steps a drop ship through its delivery by turning each call into requests to DropShipSteps and
 * the answers into task results. The tasks hold no state of their own: the drop spot index, the
 * landing height and the disembark stage are asked for again on each tick. The drop spot ties them
 * together, as selecting takes it, landing needs it and departing gives it back. Off the scene,
 * landing and disembarking are skipped, but departing still releases the spot.
 */
#include "ai/TaskDropShip.h"

#include <string>

#include "ai/DropShipSteps.h"
#include "core/LogSystem.h"

namespace
{
DropShipSteps& Steps()
{
    return *DropShipSteps::Get();
}

// The pilot's drop ship and, when asked for, the surface it is over; false
// (with an assertion) when either is missing.
bool FindDropShip(Mobile* pilot, Mobile*& dropShip, Landscape** landscape = nullptr)
{
    dropShip = Steps().GetContainingDropShip(pilot);
    if (!dropShip)
        return false;
    if (!landscape)
        return true;
    *landscape = Steps().GetLandscapeOf(dropShip);
    if (!*landscape)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return true;
}
}

int TaskDropShipLoadTroops::Run(Mobile*, float)
{
    return TaskResult_Complete;
}

int TaskDropShipExitDock::Run(Mobile*, float)
{
    return TaskResult_Complete;
}

int TaskDropShipExitDock::RunOffScene(Mobile*, float)
{
    GAME_ASSERT_FAIL();
    return TaskResult_Complete;
}

int TaskDropShipPathToPlanet::Run(Mobile* pilot, float)
{
    Mobile* dropShip = nullptr;
    if (!FindDropShip(pilot, dropShip))
        return TaskResult_Failed;
    std::string destination;
    if (!Steps().GetDestinationScene(pilot, destination))
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    // One successful call completes the task; no tick is spent waiting for a flight.
    return Steps().FlyToLandscape(dropShip, destination) ? TaskResult_Complete : TaskResult_Failed;
}

int TaskDropShipPathToPlanet::RunOffScene(Mobile* pilot, float dt)
{
    // The result is dropped, so off the scene the task completes even when Run reports a failure.
    Run(pilot, dt);
    return TaskResult_Complete;
}

int TaskDropShipSelectDropSpot::Run(Mobile* pilot, float)
{
    Mobile* dropShip = nullptr;
    Landscape* landscape = nullptr;
    if (!FindDropShip(pilot, dropShip, &landscape))
        return TaskResult_Failed;
    // An index of -1 means that no spot is held. A ship that already has one keeps it, so it does
    // not take a second.
    if (Steps().GetDropSpotIndex(dropShip) != -1)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Complete;
    }
    if (!Steps().SelectDropSpot(landscape, dropShip))
    {
        // Every spot is taken: try again next tick.
        GAME_ASSERT_FAIL();
        return TaskResult_Ongoing;
    }
    return TaskResult_Complete;
}

int TaskDropShipSelectDropSpot::RunOffScene(Mobile*, float)
{
    GAME_ASSERT_FAIL();
    return TaskResult_Complete;
}

int TaskDropShipLand::Run(Mobile* pilot, float dt)
{
    Mobile* dropShip = nullptr;
    Landscape* landscape = nullptr;
    if (!FindDropShip(pilot, dropShip, &landscape))
        return TaskResult_Failed;
    DropShipSteps& steps = Steps();
    // The landing position belongs to a chosen spot, so TaskDropShipSelectDropSpot has to succeed
    // before this task runs.
    if (steps.GetDropSpotIndex(dropShip) == -1)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    // Tested before the step, so a ship that is low enough is not moved again; the tick that
    // reaches the height still returns ongoing and the next one completes.
    if (steps.HasReachedLandingHeight(dropShip))
        return TaskResult_Complete;
    return steps.LandingStep(steps.GetDropPosition(dropShip), dropShip, dt) ? TaskResult_Ongoing : TaskResult_Failed;
}

int TaskDropShipLand::RunOffScene(Mobile*, float)
{
    return TaskResult_Complete;
}

int TaskDropShipDisembark::Run(Mobile* pilot, float)
{
    Mobile* dropShip = nullptr;
    Landscape* landscape = nullptr;
    if (!FindDropShip(pilot, dropShip, &landscape))
        return TaskResult_Failed;
    DropShipSteps& steps = Steps();
    // Stage 1 is treated as under way and only polled, which keeps BeginDisembark from being
    // called again during it.
    if (steps.GetDisembarkStage(dropShip) == 1)
        return steps.IsDisembarkFinished(dropShip) ? TaskResult_Complete : TaskResult_Ongoing;
    return steps.BeginDisembark(dropShip, pilot) ? TaskResult_Ongoing : TaskResult_Failed;
}

int TaskDropShipDisembark::RunOffScene(Mobile*, float)
{
    return TaskResult_Complete;
}

int TaskDropShipDepart::Run(Mobile* pilot, float dt)
{
    Mobile* dropShip = nullptr;
    Landscape* landscape = nullptr;
    if (!FindDropShip(pilot, dropShip, &landscape))
        return TaskResult_Failed;
    DropShipSteps& steps = Steps();
    // The spot is released only once the departure is complete, so it stays taken while the ship
    // is still turning or climbing.
    if (steps.CompleteDeparture(landscape, dropShip))
    {
        steps.ReleaseDropSpot(landscape, dropShip);
        return TaskResult_Complete;
    }
    // The climb step is called only on ticks where the turn step returns true; until then the ship
    // just turns.
    if (steps.DepartTurn(dropShip, landscape, dt))
        steps.DepartClimb(dropShip, landscape, dt);
    return TaskResult_Ongoing;
}

int TaskDropShipDepart::RunOffScene(Mobile* pilot, float)
{
    Mobile* dropShip = nullptr;
    Landscape* landscape = nullptr;
    if (!FindDropShip(pilot, dropShip, &landscape))
        return TaskResult_Failed;
    // Run's release is not reached when the departure is handled off the scene, so the spot has to
    // be given back here or it would stay taken.
    Steps().ReleaseDropSpot(landscape, dropShip);
    return TaskResult_Complete;
}

int TaskDropShipPathToStation::Run(Mobile*, float)
{
    return TaskResult_Complete;
}

int TaskDropShipEnterDock::Run(Mobile* pilot, float)
{
    Mobile* dropShip = nullptr;
    if (!FindDropShip(pilot, dropShip))
        return TaskResult_Failed;
    return Steps().EnterHomeDock(dropShip, pilot) ? TaskResult_Complete : TaskResult_Failed;
}
