/*
 * Brings a ship back to its home station, by teleport or by flying the route. Run checks the ship,
 * fleet and station, then handles arrival, tunnels and jumps, regrouping and the mission summary
 * before either way is taken. If the player can command the faction, TeleportHome finishes the
 * trip; otherwise the navigation stage in ActivityData carries the route from run to run.
 * ChooseRouteStage sets that stage and the switch at the end acts on it.
 */
#include "ai/TaskPathToHomeStation.h"

#include "ai/ActivityData.h"
#include "ai/ActivityWorld.h"
#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/ShipTaskWorld.h"
#include "ai/TaskSupport.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/SceneType.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"

namespace
{
// After the fleet's target fell the ships gather toward the star system's
// centre for a while before they set out.
constexpr float kRegroupSeconds = 20.0f;
constexpr float kHomeDockingRangeFactor = 0.7f;
constexpr float kHomeArrivalRadius = 1000.0f;
// A ship taken home at once waits this long first.
constexpr float kTeleportDelayMin = 1.0f;
// The wide range spreads out the ships of a fleet, so they do not all flash away together.
constexpr float kTeleportDelayMax = 12.0f;

// Brakes a moment, then flashes away into a berth of the home station.
int TeleportHome(ActivityData& data, Mobile* pilot, Mobile* ship, float dt)
{
    const ShipTaskWorld& ships = *ShipTaskWorld::Get();
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    // A dying ship is neither moved nor failed; the task just waits.
    if (ships.IsDyingOrDestroyed(ship))
        return TaskResult_Ongoing;
    const float now = GameNow();
    // The deadline is drawn on the first run and kept in the data: at time 50 with a draw of 4 the
    // ship brakes until 54.
    if (!data.IsTimeDelayTaskUntilSet())
        data.SetTimeDelayTaskUntil(now + MathUtil::RangeRandom(kTeleportDelayMin, kTeleportDelayMax));
    if (now < data.GetTimeDelayTaskUntil())
    {
        FlightSystem::Get()->Brake(pilot, dt);
        return TaskResult_Ongoing;
    }
    // Cleared before the home is looked up, so a run that finds no home leaves the task to start
    // over with a new delay.
    data.ClearTimeDelayTaskUntil();
    Mobile* home = ActivityWorld::Get()->GetMobile(ships.GetHomeBaseMID(ship));
    if (!home)
        return TaskResult_Ongoing;
    ships.ShowJumpFlash(ship);
    ships.TeleportShipToHangar(ship, home);
    return TaskResult_Complete;
}
}

int TaskPathToHomeStation::Run(Mobile* mobile, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    const ShipTaskWorld& ships = *ShipTaskWorld::Get();
    const FlightWorld& flightWorld = *FlightWorld::Get();
    FlightSystem& flight = *FlightSystem::Get();
    Mobile* ship = ShipOfTaskPilot(mobile);
    // Data is looked up once a ship is found, so the one null test below covers both.
    ActivityData* data = ship ? world.GetActivityData(mobile) : nullptr;
    if (!data)
        return TaskResult_Failed;
    Mobile* home = world.GetMobile(ships.GetHomeBaseMID(ship));
    const int kind = world.GetSceneKind(ship);
    if (!flightWorld.HasFleet(ship) || !home || !ships.IsStationShip(home) || kind < 0)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    // Being inside a station comes before all flying; ArrivalInStation decides the result from the
    // ship and its home.
    if (kind == SceneType_Station)
        return ArrivalInStation(ship, home);
    if (kind != SceneType_Stellar)
        return TaskResult_Failed;
    Scene* scene = flightWorld.GetStellarOf(ship);
    // With no stage chosen, a tunnel or an engaged jump is sat out first; once a stage is set, the
    // switch below deals with them.
    if (data->GetNavigationStage() == NavigationStage_None)
    {
        if (flightWorld.IsWormholeTunnel(scene))
        {
            flight.HoldAtStablePoint(mobile, scene, ship, dt);
            return TaskResult_Ongoing;
        }
        if (flightWorld.IsJumpEngaged(ship))
        {
            flight.HoldCourseDuringJump(ship, scene, mobile, dt);
            return TaskResult_Ongoing;
        }
    }
    const float now = GameNow();
    // A task started at 100 gathers until 120, then goes on to the steps below.
    if (ships.IsFleetPresentForTargetDestruction(ship) && now - data->GetTaskStartTime() < kRegroupSeconds)
    {
        const Ogre::Vector3 centre = Ogre::Vector3::ZERO;
        if (!flight.AvoidLargeObstacle(mobile, dt, centre, nullptr))
        {
            flight.SteerTowardsPosition(mobile, dt, centre);
            flight.Separate(mobile, dt);
        }
        flight.FlyQuarterSpeed(mobile, dt);
        return TaskResult_Ongoing;
    }
    // The player reads how his fleet did: it waits for him.
    const GameScreens* screens = GameScreens::Get();
    // The screens object may be null, in which case no summary can be open and the ship flies on.
    if (ships.IsFleetWatched(ship) && screens && screens->IsScreenActive(UIScreen_MissionSummary))
    {
        flight.Brake(mobile, dt);
        return TaskResult_Ongoing;
    }
    if (ships.PlayerCanCommandFaction())
    {
        ships.SendGoingHomeMessage(mobile, true);
        return TeleportHome(*data, mobile, ship, dt);
    }
    ships.SendGoingHomeMessage(mobile, false);

    // Docking range means something when both are in one scene and no jump is under way, so the
    // jump tests come first.
    if (!flightWorld.IsJumpEngaged(ship) && !flightWorld.IsJumpPending(ship) && world.IsInSameScene(home, ship))
    {
        if (!ships.HasDock(home))
        {
            GAME_ASSERT_FAIL();
            return TaskResult_Failed;
        }
        if (ships.IsInDockingRange(home, ship, kHomeDockingRangeFactor))
            return TaskResult_Complete;
    }
    DiagnoseNavigationStage(mobile, ship, data->GetNavigationStage());
    if (data->GetNavigationStage() == NavigationStage_None)
    {
        // A wormhole route is planned when the home lies in another scene, and before
        // ChooseRouteStage, which picks the first stage.
        if (!flightWorld.IsInScene(home, scene))
            flight.PlanWormholeRouteTo(mobile, home);
        if (!ChooseRouteStage(*data, mobile, ship, scene, home))
            return TaskResult_Failed;
    }
    switch (data->GetNavigationStage())
    {
    case NavigationStage_FlyingToTarget:
        flight.FlyHalfSpeed(mobile, dt);
        // The result of the flight is the result of the task, so arriving within the radius is
        // decided there.
        return flight.FlyToMobile(home, scene, mobile, ship, kHomeArrivalRadius, dt);
    case NavigationStage_WaitingForFleet:
        // Waiting is a fresh choice on each run, which may set another stage for the next one;
        // failing to choose fails the task.
        return ChooseRouteStage(*data, mobile, ship, scene, home) ? TaskResult_Ongoing : TaskResult_Failed;
    default:
        return RunRouteStage(*data, mobile, ship, scene, home, dt);
    }
}
