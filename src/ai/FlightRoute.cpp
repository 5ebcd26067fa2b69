// The route half of the flight system: planning the wormholes between star
// systems, jumping and flying to them, queueing at them and keeping fleets
// together in the tunnels behind them.
#include "ai/ActivityData.h"
#include "ai/ActivitySystem.h"
#include "ai/ActivityWorld.h"
#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace
{
// Entering a wormhole: the ship lines up within a cone about its axis,
// wider near it, and waits for the ship ahead when too close behind it.
constexpr float kEntryConeFar = 20.0f;
constexpr float kEntryConeNear = 40.0f;
constexpr float kEntryConeNearest = 60.0f;
constexpr float kEntryNearSquared = 500.0f * 500.0f;
constexpr float kEntryNearestSquared = 250.0f * 250.0f;
constexpr float kEntryCloseSquared = 1500.0f * 1500.0f;
// Only this many of the nearest ships are put in order; a place beyond it just means waiting.
constexpr size_t kEntryRanked = 8;
// The gap to the ship ahead must be at least an eighth of the distance to the wormhole, so the
// queue may close up as it nears the entrance.
constexpr float kEntryGapFactor = 0.125f;
constexpr float kEntryQueueDistance = 2000.0f;
constexpr float kEntryApproach = 1000.0f;
// A ship this near a wormhole out of sight passes it at once.
constexpr float kEnterUnseenSquared = 1000.0f * 1000.0f;
constexpr float kLeadJumpPause = 2.0f;
constexpr float kJumpPauseMin = 3.0f;
constexpr float kJumpPauseMax = 20.0f;
}

// An existing route counts as success and is not planned again, even if the pilot's target has
// changed since. Having no target gives false without an assert, as that is no error.
bool FlightSystem::PlanWormholeRoute(Mobile* pilot)
{
    PilotData* data = pilot ? FlightWorld::Get()->GetPilotData(pilot) : nullptr;
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (data->HasWormholeRoute())
        return true;
    Mobile* target = ActivitySystem::Get()->GetTarget(pilot);
    return target && PlanWormholeRouteTo(pilot, target);
}

bool FlightSystem::PlanWormholeRouteTo(Mobile* pilot, Mobile* destination)
{
    const FlightWorld* world = FlightWorld::Get();
    PilotData* data = pilot ? world->GetPilotData(pilot) : nullptr;
    if (!data || !destination)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (data->HasWormholeRoute())
        return true;
    Scene* from = world->GetStellarOf(pilot);
    // Planning has to start in a star system; calling this from inside a tunnel is a caller's
    // error.
    if (!from || world->IsWormholeTunnel(from))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Scene* to = world->GetStellarOf(destination);
    if (!to)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    std::vector<MID> route;
    const bool found = world->FindWormholeRoute(from, to, route);
    data->SetWormholeRoute(route);
    return found;
}

// Finds the wormhole to take in the pilot's present system. With peek the route is only read.
// Without it, leading entries that are not wormholes of this scene are dropped for good, which is
// how the route moves on after a passage: with A, B planned and the pilot now in B's system, A is
// dropped and B returned.
Mobile* FlightSystem::GetNextRouteWormhole(Mobile* pilot, bool peek)
{
    const FlightWorld* world = FlightWorld::Get();
    PilotData* data = pilot ? world->GetPilotData(pilot) : nullptr;
    Scene* scene = pilot ? world->GetStellarOf(pilot) : nullptr;
    if (!data || !scene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const auto isRouteWormhole = [&](Mobile* mobile) {
        return mobile && world->GetBody(mobile).isWormhole && world->IsInScene(mobile, scene);
    };
    if (peek)
    {
        Mobile* first = data->GetFirstRouteWormhole();
        return isRouteWormhole(first) ? first : nullptr;
    }
    // Stops at the first entry that fits, which stays on the route, so asking again in the same
    // scene gives the same answer. If nothing fits, the whole route is used up and the result is
    // null.
    while (data->HasWormholeRoute())
    {
        Mobile* first = data->GetFirstRouteWormhole();
        if (isRouteWormhole(first))
            return first;
        data->PopFirstRouteWormhole();
    }
    return nullptr;
}

// A destination in this scene is approached directly; otherwise the next wormhole of the route
// takes its place. In both cases the jump threshold decides between jumping and flying. The lookup
// may drop entries from the route, so this is more than a query.
int FlightSystem::ChooseNavigationStage(Scene* scene, Mobile* destination, Mobile* pilot, Mobile* ship)
{
    const FlightWorld* world = FlightWorld::Get();
    if (!scene || !destination || !pilot || !ship)
    {
        GAME_ASSERT_FAIL();
        return Stage_None;
    }
    if (world->IsInScene(destination, scene))
        return world->IsBeyondJumpThreshold(ship, destination) ? Stage_InitJumpToTarget : Stage_FlyingToTarget;
    Mobile* wormhole = GetNextRouteWormhole(pilot, false);
    if (!wormhole)
        return Stage_None;
    return world->IsBeyondJumpThreshold(ship, wormhole) ? Stage_InitJumpToWormhole : Stage_FlyingToWormhole;
}

// Returns true while the ship has to wait and false once it may jump. The first call sets the end
// time, later calls brake until then, and the call that finds it passed clears it, so that the
// next jump gets a pause of its own.
bool FlightSystem::PauseBeforeJump(Mobile* pilot, Mobile* ship, float dt)
{
    const FlightWorld* world = FlightWorld::Get();
    ActivityData* data = ActivityWorld::Get()->GetActivityData(pilot);
    if (!data)
        return false;
    const float now = GameNow();
    if (data->IsTimeDelayTaskUntilSet())
    {
        if (now < data->GetTimeDelayTaskUntil())
        {
            BrakeShip(ship, dt);
            return true;
        }
        data->ClearTimeDelayTaskUntil();
        return false;
    }
    // The fleet's lead goes first; the others follow at odd moments.
    const float wait =
        world->IsFleetLeadShip(ship) ? kLeadJumpPause : MathUtil::RangeRandom(kJumpPauseMin, kJumpPauseMax);
    data->SetTimeDelayTaskUntil(now + wait);
    BrakeShip(ship, dt);
    return true;
}

void FlightSystem::SteerShipToJumpGoal(Mobile* pilot, Mobile* ship, Mobile* goal, float dt)
{
    const FlightWorld* world = FlightWorld::Get();
    const Ogre::Vector3 position = world->GetPose(goal).position;
    // The ship's pose read once: it stands as it was when nothing is in its
    // way.
    const FlightPose own = world->GetPose(ship);
    // Separation runs only when no obstacle is being avoided, so it cannot pull against the
    // evasive turn.
    if (!AvoidLargeObstacleFrom(pilot, ship, own, dt, position, goal))
    {
        SteerShipTowardsPositionFrom(ship, own, dt, position);
        SeparateShip(ship, dt);
    }
}

int FlightSystem::FlyToRouteWormhole(Mobile* pilot, Mobile* ship, Scene* scene, float dt)
{
    const FlightWorld* world = FlightWorld::Get();
    if (!pilot || !ship || !scene)
    {
        GAME_ASSERT_FAIL();
        return Status_Failed;
    }
    // Tested before the route is consulted, so a jump already under way ends the task as done even
    // if no wormhole is left to find.
    if (world->IsJumpEngaged(ship))
        return Status_Done;
    Mobile* wormhole = GetNextRouteWormhole(pilot, false);
    if (!wormhole)
    {
        // Without a wormhole to go to the route has failed.
        GAME_ASSERT_FAIL();
        return Status_Failed;
    }
    return FlyToTargetOrJump(wormhole, scene, ship, pilot, dt);
}

// Takes a ship through a jump over many ticks: pause, request the jump, steer at the goal while it
// is pending, and report done once it is engaged. The task must therefore be called again for as
// long as it returns Status_Running.
int FlightSystem::FlyToTargetOrJump(Mobile* destination, Scene* scene, Mobile* ship, Mobile* pilot, float dt)
{
    const FlightWorld* world = FlightWorld::Get();
    if (!destination || !scene || !ship || !pilot)
    {
        GAME_ASSERT_FAIL();
        return Status_Failed;
    }
    if (world->IsJumpEngaged(ship))
        return Status_Done;
    // The pilot's ship is looked up once for all the steps; without one each
    // step finds none, as on its own.
    if (world->IsJumpPending(ship))
    {
        // A pending jump is steered only in the scene being shown; elsewhere the ship just waits
        // for the jump to engage.
        if (world->IsCurrentScene(scene))
        {
            if (Mobile* own = FindShip(pilot))
            {
                SteerShipToJumpGoal(pilot, own, destination, dt);
                FlyShipHalfSpeed(pilot, own, dt);
            }
            else
            {
                if (!AvoidLargeObstacleToward(pilot, dt, destination))
                {
                    SteerTowardsPosition(pilot, dt, world->GetPose(destination).position);
                    Separate(pilot, dt);
                }
                FlyHalfSpeed(pilot, dt);
            }
        }
    }
    else
    {
        // The ship handed in is the one the pilot is aboard (the route tasks
        // look it up at the start of the tick): it brakes, turns and flies.
        if (!PauseBeforeJump(pilot, ship, dt))
            return world->RequestJump(destination, ship) ? Status_Running : Status_Failed;
        SteerShipToJumpGoal(pilot, ship, destination, dt);
        FlyShipQuarterSpeed(pilot, ship, dt);
    }
    // Only a fleet's lead calls its ships to jump: a ship of no fleet has
    // nobody to tell.
    if (world->HasFleet(ship))
        world->SendEngageJumpMessage(destination, pilot);
    return Status_Running;
}

int FlightSystem::HoldCourseDuringJump(Mobile* ship, Scene* scene, Mobile* pilot, float dt)
{
    const FlightWorld* world = FlightWorld::Get();
    if (!ship || !pilot)
    {
        GAME_ASSERT_FAIL();
        return Status_Failed;
    }
    if (!world->IsJumpEngaged(ship))
        return Status_Done;
    if (world->IsCurrentScene(scene))
        SteerTowardsLocalDirection(pilot, dt, Ogre::Vector3::NEGATIVE_UNIT_Z);
    return Status_Running;
}

// Finds the ship's place among the others by squared distance, 1 being the nearest, and the gap to
// the ship just ahead. At 900 units with others at 400 and 1200 the order is 2 and the gap 500.
// The list is taken by value because it gets sorted here.
FlightSystem::EntryOrder FlightSystem::RankInEntryQueue(float squaredDistance, std::vector<float> othersSquared)
{
    EntryOrder entry;
    if (othersSquared.empty())
    {
        entry.order = 1;
        return entry;
    }
    const size_t ranked = std::min(othersSquared.size(), kEntryRanked);
    // Only the nearest eight are sorted, as places beyond them are not told apart.
    std::partial_sort(othersSquared.begin(), othersSquared.begin() + static_cast<long>(ranked), othersSquared.end());
    for (size_t i = 0; i < ranked; ++i)
        if (squaredDistance < othersSquared[i])
        {
            entry.order = static_cast<int>(i) + 1;
            if (i > 0)
            {
                entry.gap = std::sqrt(squaredDistance) - std::sqrt(othersSquared[i - 1]);
                GAME_ASSERT(entry.gap >= 0.0f);
            }
            return entry;
        }
    // No ranked ship is farther away. If the ranking covered them all, this ship is last: behind
    // three others it is fourth. With more than eight the exact place is unknown and the entry
    // keeps its defaults.
    if (othersSquared.size() <= kEntryRanked)
    {
        entry.order = static_cast<int>(ranked) + 1;
        entry.gap = std::sqrt(squaredDistance) - std::sqrt(othersSquared[ranked - 1]);
    }
    return entry;
}

// At 900 units the gap has to be at least 112.5: a ship 100 behind the next waits, one 500 behind
// flies on. The first in line does not wait, and neither does any ship 2000 or more away, so the
// queue forms only near the entrance.
bool FlightSystem::MustWaitForEntry(const EntryOrder& entry, float distance)
{
    return (entry.order > static_cast<int>(kEntryRanked) ||
            (entry.order != 1 && distance * kEntryGapFactor > entry.gap)) &&
           distance < kEntryQueueDistance;
}

FlightSystem::EntryOrder FlightSystem::ComputeWormholeEntryOrder(Mobile* wormhole, Mobile* ship)
{
    const FlightWorld* world = FlightWorld::Get();
    if (!wormhole || !ship)
    {
        GAME_ASSERT_FAIL();
        return EntryOrder();
    }
    const FlightBody gate = world->GetBody(wormhole);
    const FlightBody own = world->GetBody(ship);
    const float squared = own.position.squaredDistance(gate.position);

    // The queue: the ships of the faction on their way into this wormhole.
    const int faction = world->GetFaction(ship);
    std::vector<float> others;
    // The largest float as radius puts no practical limit on the search; the entering mark tested
    // below decides who is in the queue.
    for (Mobile* other : world->GetShipsNear(wormhole, std::numeric_limits<float>::max()))
    {
        if (other == ship || world->GetFaction(other) != faction)
            continue;
        const FlightShipInfo info = world->GetShipInfo(other);
        if (info.isStation || info.isBattleship)
            continue;
        Mobile* pilot = world->GetPilotOfMobile(other, true);
        ActivityData* data = pilot ? ActivityWorld::Get()->GetActivityData(pilot) : nullptr;
        if (!data)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // FlyIntoWormhole sets this mark, so ships merely passing the wormhole do not count.
        if (data->GetEnteringWormhole() != gate.mid)
            continue;
        const int task = world->GetActivityTask(pilot);
        if (task != kTaskPathToTarget && task != kTaskPathToHomeStation)
        {
            // Only the route tasks line up: anything else has left the queue.
            GAME_ASSERT_FAIL();
            // Dropping the mark keeps this pilot from being counted, and from asserting, again in
            // later ticks.
            data->ClearEnteringWormhole();
            continue;
        }
        others.push_back(world->GetBody(other).position.squaredDistance(gate.position));
    }
    EntryOrder entry = RankInEntryQueue(squared, others);

    // Turned into the wormhole's own frame, the ship's direction can be compared with the Z axis.
    // Taking the smaller of the angles to both ends lets it enter from either side.
    const Ogre::Vector3 local = (gate.orientation.Inverse() * (own.position - gate.position)).normalisedCopy();
    const float fromAxis = std::min(local.angleBetween(Ogre::Vector3::UNIT_Z).valueDegrees(),
                                    local.angleBetween(Ogre::Vector3::NEGATIVE_UNIT_Z).valueDegrees());
    // Tested from the nearest outwards: 35 degrees off the axis passes at 300 units, where 40 are
    // allowed, but fails at 600, where only 20 are.
    const float cone = squared < kEntryNearestSquared ? kEntryConeNearest
                       : squared < kEntryNearSquared  ? kEntryConeNear
                                                      : kEntryConeFar;
    entry.inFront = fromAxis < cone;
    entry.close = squared < kEntryCloseSquared;
    // Every queued ship tells its place while the diagnostics are shown.
    const ActivityWorld* diagnostics = ActivityWorld::Get();
    if (!others.empty() && diagnostics && diagnostics->AreDiagnosticsEnabled())
    {
        std::ostringstream line;
        line << "Enter order " << entry.order << " is MID:" << own.mid << ", DistToHigherOrderShip=" << entry.gap
             << "m";
        diagnostics->AddDiagnosis(line.str());
    }
    return entry;
}

// Brings the ship through the next wormhole, choosing anew in each tick between waiting in the
// queue, flying straight in and going round to a point on the axis. It is done once the scene is a
// tunnel.
int FlightSystem::FlyIntoWormhole(Scene* scene, Mobile* ship, Mobile* pilot, float dt)
{
    const FlightWorld* world = FlightWorld::Get();
    ActivityData* data = pilot ? ActivityWorld::Get()->GetActivityData(pilot) : nullptr;
    if (!scene || !ship || !data)
    {
        GAME_ASSERT_FAIL();
        return Status_Failed;
    }
    // Has to come before the route lookup, which drops entries that do not belong to the scene the
    // pilot is in.
    if (world->IsWormholeTunnel(scene))
        return Status_Done;
    Mobile* wormhole = GetNextRouteWormhole(pilot, false);
    if (!wormhole)
    {
        GAME_ASSERT_FAIL();
        return Status_Failed;
    }
    const FlightBody gate = world->GetBody(wormhole);
    // Joins the queue before any place is worked out, so that other ships of the faction count
    // this one from now on.
    data->SetEnteringWormhole(gate.mid);
    const FlightBody own = world->GetBody(ship);
    // Out of sight and within 1000 units, the ship skips the queue and the lining up altogether.
    if (!world->IsInCurrentScene(ship) && own.position.squaredDistance(gate.position) <= kEnterUnseenSquared)
    {
        world->EnterWormhole(wormhole, ship);
        return Status_Done;
    }
    const EntryOrder entry = ComputeWormholeEntryOrder(wormhole, ship);
    const float distance = own.position.distance(gate.position);
    std::ostringstream line;
    line << "TaskPathToTarget: InFrontOfWormhole=" << entry.inFront << " CloseToWormhole=" << entry.close
         << " EntryOrder=" << entry.order << " DistToHigherOrderShip=" << entry.gap << "m"
         << " WormholeDist=" << distance << "m";
    world->Diagnose(ship, line.str());
    world->Diagnose(pilot, line.str());

    if (MustWaitForEntry(entry, distance))
    {
        Separate(pilot, dt);
        Brake(pilot, dt);
    }
    else if (entry.inFront && entry.close)
    {
        if (!AvoidLargeObstacleToward(pilot, dt, wormhole))
            SteerTowardsPosition(pilot, dt, gate.position);
        FlyFullSpeed(pilot, dt, false);
    }
    else
    {
        // Round to the nearer of the points before and behind the wormhole.
        const Ogre::Vector3 front = gate.position + gate.orientation * Ogre::Vector3(0, 0, -kEntryApproach);
        const Ogre::Vector3 back = gate.position + gate.orientation * Ogre::Vector3(0, 0, kEntryApproach);
        const bool lead = world->IsFleetLeadShip(ship);
        // The others fly slower than the lead, who sets the pace.
        const float fraction = lead ? 1.0f : 0.8f;
        const float tolerance = lead ? 0.0f : 0.05f;
        const Ogre::Vector3 goal =
            own.position.squaredDistance(front) < own.position.squaredDistance(back) ? front : back;
        if (AvoidLargeObstacle(pilot, dt, goal, nullptr))
            MatchSpeedFraction(pilot, dt, fraction, tolerance);
        else
        {
            SteerTowardsPosition(pilot, dt, goal);
            Separate(pilot, dt);
            MatchSpeedFraction(pilot, dt, fraction, tolerance);
        }
    }
    return Status_Running;
}

// Keeps the ship on course along the tunnel and is done as soon as the scene is no tunnel any
// more. Only the steering is set here, not the speed.
int FlightSystem::HoldAtStablePoint(Mobile* pilot, Scene* scene, Mobile* ship, float dt)
{
    const FlightWorld* world = FlightWorld::Get();
    if (!pilot || !scene || !ship)
    {
        GAME_ASSERT_FAIL();
        return Status_Failed;
    }
    if (!world->IsWormholeTunnel(scene))
    {
        // Leaving the tunnel ends the waiting, so the lead resets the messages that
        // WaitForFleetAtStablePoint has sent.
        if (world->IsFleetLeadShip(ship))
            world->ResetFleetWaitingMessages(pilot);
        return Status_Done;
    }
    // The point the ship would reach in 0.75 seconds: 150 units ahead at a speed of 200. The
    // faster it flies, the farther ahead it looks.
    const float ahead = 0.75f * world->GetSpeed(ship);
    SteerTowardsPosition(pilot, dt, world->FindPointAlongTunnel(ship, ahead));
    return Status_Running;
}

// Needs a ship with a fleet; one without asserts and fails. Otherwise it stays running while the
// fleet launch is awaited, drifting on at quarter speed and repeating the waiting messages in each
// such tick.
int FlightSystem::WaitForFleetAtStablePoint(Mobile* ship, Mobile* pilot, float dt)
{
    const FlightWorld* world = FlightWorld::Get();
    if (!ship || !pilot || !world->HasFleet(ship))
    {
        GAME_ASSERT_FAIL();
        return Status_Failed;
    }
    // Tested before the launch, so such a ship stays running even when no launch is awaited, and
    // gets no steering or speed from here.
    if (world->IsWatchedShipInTunnelWithFleet(ship))
        return Status_Running;
    if (!world->IsWaitingForFleetLaunch(pilot))
        return Status_Done;
    Separate(pilot, dt);
    FlyQuarterSpeed(pilot, dt);
    world->SendFleetWaitingMessages(pilot);
    return Status_Running;
}

// Turns the ship towards the destination and is done within the radius, measured between the two
// positions and not their surfaces. Speed is not set here, so the caller has to see to it.
int FlightSystem::FlyToMobile(Mobile* destination, Scene* scene, Mobile* pilot, Mobile* ship, float radius, float dt)
{
    const FlightWorld* world = FlightWorld::Get();
    if (!destination || !scene || !pilot || !ship)
    {
        GAME_ASSERT_FAIL();
        return Status_Failed;
    }
    // A destination that has left the scene fails the task without an assert, since that can
    // happen in normal play.
    if (!world->IsInScene(destination, scene))
        return Status_Failed;
    const FlightPose own = world->GetPose(ship);
    const Ogre::Vector3 goal = world->GetPose(destination).position;
    // Comparing squares saves a root; a ship exactly on the radius has arrived.
    if (own.position.squaredDistance(goal) <= radius * radius)
        return Status_Done;
    // The pilot's own ship turns; the orientation read above is its own
    // when it is the ship measured.
    if (Mobile* flown = GetShip(pilot))
        SteerShipTowardsLocalDirection(flown, dt, (own.orientation.Inverse() * (goal - own.position)).normalisedCopy(),
                                       flown == ship ? &own.orientation : nullptr);
    return Status_Running;
}
