/*
 * Flies the instructor's ship through the tutorial, one run at a time. Run first goes through a
 * chain of guards (right pilot, known scene, player's ship in the same current scene, health,
 * settling time, conversation), which can end the run early. After them a recent tag overrides the
 * tutorial step; otherwise the step chooses between FleeAhead, KeepWithPlayer and the jump and
 * docking requests. Nothing is stored here: the step, tag time, docking queue and jump state are
 * read back from the world objects on later runs.
 */
#include "ai/TaskFlightInstructor.h"

#include "ai/ActivityWorld.h"
#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/ShipTaskWorld.h"
#include "ai/TaskSupport.h"
#include "core/LogSystem.h"
#include "core/SceneType.h"
#include "core/TimeSystem.h"

namespace
{
// The steps of the flight instruction the instructor flies differently in
// (the tutorial's step numbers).
constexpr int kTag1 = 48;
constexpr int kTag2 = 49;
constexpr int kTag3 = 50;
constexpr int kAsteroidJumpEngaged = 56;
constexpr int kStationJumpEngaged = 64;
// The instructor waits this long after the player arrives or the star
// system has loaded.
constexpr float kSettleSeconds = 5.0f;
// After a tag he bolts off for this long.
constexpr float kTagBoltSeconds = 2.0f;
// Beyond this distance he brakes in the first two tag steps; the third uses kFollowNear instead.
constexpr float kTagNear = 500.0f;
constexpr float kFollowNear = 750.0f;
const Ogre::Vector3 kAhead = Ogre::Vector3::NEGATIVE_UNIT_Z;

// The tag game: he keeps ahead of the player at a speed of his while the
// player is near enough to catch him, and waits for him otherwise.
// A speed fraction of 1 is full speed.
void FleeAhead(Mobile* pilot, float dt, float distance, float near, float avoidFraction, float speedFraction)
{
    FlightSystem& flight = *FlightSystem::Get();
    // One branch runs: with near at 500 he brakes at distance 600, while at 400 he flies ahead
    // unless AvoidObstacle has taken over the controls.
    if (distance > near)
        flight.Brake(pilot, dt);
    else if (!flight.AvoidObstacle(pilot, dt, avoidFraction))
    {
        if (speedFraction < 1.0f)
            flight.MatchSpeedFraction(pilot, dt, speedFraction, 0.05f);
        else
            flight.FlyFullSpeed(pilot, dt, false);
        flight.SteerTowardsLocalDirection(pilot, dt, kAhead);
    }
}

// Keeps near the player's ship: after it when far, slowly ahead when near.
void KeepWithPlayer(Mobile* pilot, Mobile* ship, Mobile* playerShip, Scene* scene, float dt, float distance)
{
    const FlightWorld& flightWorld = *FlightWorld::Get();
    const ShipTaskWorld& ships = *ShipTaskWorld::Get();
    FlightSystem& flight = *FlightSystem::Get();
    // An engaged jump is left to itself, with no steering or speed command from here.
    if (flightWorld.IsJumpEngaged(ship))
        return;
    if (flightWorld.IsJumpPending(ship))
        flight.SteerTowardsPosition(pilot, dt, ships.GetJumpDestination(ship));
    if (distance > kFollowNear)
    {
        // When AvoidObstacle answers true, the run adds no other steering or speed, which would
        // work against the evasion.
        if (!flight.AvoidObstacle(pilot, dt, 0.5f))
        {
            flight.FlyToMobile(playerShip, scene, pilot, ship, kFollowNear, dt);
            flight.FlyHalfSpeed(pilot, dt);
        }
    }
    else if (!flight.AvoidObstacle(pilot, dt, 0.3f))
    {
        flight.SteerTowardsLocalDirection(pilot, dt, kAhead);
        flight.FlyQuarterSpeed(pilot, dt);
    }
}

// Covers the pending stage as well as the engaged one, so that Run does not request a second jump
// while the first is still being prepared.
bool IsJumping(Mobile* ship)
{
    const FlightWorld& flightWorld = *FlightWorld::Get();
    return flightWorld.IsJumpEngaged(ship) || flightWorld.IsJumpPending(ship);
}
}

int TaskFlightInstructor::Run(Mobile* mobile, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    const FlightWorld& flightWorld = *FlightWorld::Get();
    const ShipTaskWorld& ships = *ShipTaskWorld::Get();
    FlightSystem& flight = *FlightSystem::Get();
    // The null test must come first, since the MID is read from the same pointer.
    if (!mobile || world.GetMID(mobile) != ships.GetFlightInstructorMID())
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    Mobile* ship = ShipOfTaskPilot(mobile);
    if (!ship)
        return TaskResult_Failed;
    const int kind = world.GetSceneKind(ship);
    if (kind < 0)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    // Outside a star system there is nothing to fly, but the task stays alive for when the ship is
    // back in space.
    if (kind != SceneType_Stellar)
        return TaskResult_Ongoing;
    Mobile* playerShip = flightWorld.GetPlayerShip();
    if (!world.IsInCurrentScene(ship) || !playerShip || !world.IsInSameScene(playerShip, ship))
    {
        flight.Brake(mobile, dt);
        return TaskResult_Ongoing;
    }
    // Shot at by his pupil: the lesson is over.
    if (ships.GetHealthFraction(ship) < 0.5f)
    {
        // This check comes before the settling wait, so damage counts from the first run in which
        // both ships share the scene.
        ships.AbandonFlightInstruction();
        // His complaint is about this lesson: it goes when the player leaves.
        ships.ShowMessage(mobile, "FLIGHT_INSTRUCTOR_BEING_SHOT", 10, true);
        if (Mobile* player = world.GetPlayerPerson())
            ships.AddStoryFlag(player, "Tutorial_ShotFlightInstructor");
        return TaskResult_Ongoing;
    }
    const float now = GameNow();
    const float preloaded = ships.GetScenePreloadTime(ship);
    // Two clocks are in use: scene entry is in game time, preloading in real time, and both waits
    // must be over. A player arriving at 100 keeps him braking until game time 105. A negative
    // preload time counts as not loaded yet.
    if (world.GetTimeEnteredScene(playerShip) + kSettleSeconds > now || preloaded < 0.0f ||
        RealNow() - preloaded < kSettleSeconds)
    {
        flight.Brake(mobile, dt);
        return TaskResult_Ongoing;
    }
    if (!ships.IsTalkingToFlightInstructor())
    {
        Mobile* player = world.GetPlayerPerson();
        if (!player)
        {
            flight.Brake(mobile, dt);
            return TaskResult_Ongoing;
        }
        // The conversation is begun when the player's outermost mobile is in a star system;
        // elsewhere the && skips BeginConversation and the run goes on without an error.
        if (world.GetSceneKind(world.GetOutermost(player)) == SceneType_Stellar &&
            !ships.BeginConversation(world.GetMID(player), world.GetMID(mobile)))
        {
            GAME_ASSERT_FAIL();
            return TaskResult_Failed;
        }
    }

    Scene* scene = flightWorld.GetStellarOf(ship);
    const float distance = world.GetPosition(ship).distance(world.GetPosition(playerShip));
    // Detection has to run before the AvoidObstacle calls in the helpers below; during a jump it
    // is left out.
    if (!IsJumping(ship))
        flight.DetectObstacles(mobile);
    // A tag at 30 makes him race ahead until 32, whatever the step and however far the player is.
    if (ships.GetTimeLastTag() + kTagBoltSeconds > now)
    {
        flight.FlyFullSpeed(mobile, dt, true);
        flight.SteerTowardsLocalDirection(mobile, dt, kAhead);
        return TaskResult_Ongoing;
    }
    switch (ships.GetTutorialStep())
    {
    case kTag1:
        FleeAhead(mobile, dt, distance, kTagNear, 0.6f, 0.6f);
        break;
    case kTag2:
        FleeAhead(mobile, dt, distance, kTagNear, 0.8f, 0.8f);
        break;
    case kTag3:
        // The last tag is the hardest: full speed, and he keeps fleeing out to 750 rather than
        // 500.
        FleeAhead(mobile, dt, distance, kFollowNear, 0.75f, 1.0f);
        break;
    case kAsteroidJumpEngaged:
        if (!IsJumping(ship))
        {
            Mobile* asteroid = flightWorld.GetMobileInCurrentScene(ships.GetTutorialAsteroidMID());
            if (!asteroid)
            {
                GAME_ASSERT_FAIL();
                return TaskResult_Failed;
            }
            // The destination goes first and the jumping ship second. Nearer than the threshold no
            // jump is requested, and he simply keeps with the player.
            if (flightWorld.IsBeyondJumpThreshold(ship, asteroid))
                flightWorld.RequestJump(asteroid, ship);
        }
        KeepWithPlayer(mobile, ship, playerShip, scene, dt, distance);
        break;
    case kStationJumpEngaged:
        // While a jump is pending or engaged this step gives no commands at all.
        if (!IsJumping(ship))
        {
            Mobile* home = flightWorld.GetMobileInCurrentScene(ships.GetHomeBaseMID(ship));
            if (!home)
            {
                GAME_ASSERT_FAIL();
                return TaskResult_Failed;
            }
            // Far from home he jumps; near it he must be in the docking queue before he flies in.
            // The run that queues him does not fly, and a later run that finds him queued or
            // assigned a station makes the approach.
            if (flightWorld.IsBeyondJumpThreshold(ship, home))
                flightWorld.RequestJump(home, ship);
            else if (ships.GetDockingStation(ship) != 0 || ships.IsQueuedToDock(home, ship))
            {
                flight.FlyToMobile(home, scene, mobile, ship, 0.0f, dt);
                flight.FlyHalfSpeed(mobile, dt);
            }
            else
                ships.QueueForDocking(home, ship);
        }
        break;
    default:
        KeepWithPlayer(mobile, ship, playerShip, scene, dt, distance);
        break;
    }
    return TaskResult_Ongoing;
}
