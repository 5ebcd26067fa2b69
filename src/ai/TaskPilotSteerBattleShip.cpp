/*
 * Takes a battleship through a timed pattern: braking at first, then moves and rolls in turn.
 * PilotData holds the phase and its start time between calls, and a call that begins a phase
 * leaves the flying to the next one. A station ahead takes precedence over the pattern. The task
 * returns Ongoing or Failed but never Complete.
 */
#include "ai/TaskPilotSteerBattleShip.h"

#include <algorithm>

#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "ai/TacticWorld.h"
#include "ai/TaskPilotSupport.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"

using namespace pilottask;

namespace
{
constexpr float kBattleshipBrakeSeconds = 20.0f;
constexpr float kBattleshipMoveSeconds = 15.0f;
constexpr float kBattleshipRollSeconds = 10.0f;
constexpr float kBattleshipHostileRadius = 10000.0f;
constexpr float kBattleshipStandOff = 3500.0f;
constexpr int kNeutralFaction = 8;

// The mean position of the ships within reach that are hostile to the
// battleship; its own position when there are none.
Ogre::Vector3 HostileCentre(Mobile* ship, const FlightBody& own)
{
    const FlightWorld& world = *FlightWorld::Get();
    const TacticWorld& tactics = *TacticWorld::Get();
    Ogre::Vector3 sum = Ogre::Vector3::ZERO;
    int count = 0;
    // A neutral battleship looks for no hostiles and so gets its own position back.
    if (world.GetFaction(ship) != kNeutralFaction)
        for (Mobile* other : world.GetShipsNear(ship, kBattleshipHostileRadius))
            if (other != ship && tactics.IsHostile(ship, other))
            {
                sum += world.GetBody(other).position;
                ++count;
            }
    return count > 0 ? sum / float(count) : own.position;
}
}

int TaskPilotSteerBattleShip::Run(Mobile* pilot, float dt)
{
    Mobile* ship = nullptr;
    PilotData* data = nullptr;
    if (!ShipAndPilot(pilot, ship, data))
        return TaskResult_Failed;
    const FlightWorld& world = *FlightWorld::Get();
    if (!world.GetShipInfo(ship).isBattleship)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    FlightSystem& flight = *FlightSystem::Get();
    const FlightBody own = world.GetBody(ship);
    const Ogre::Vector3 forward = own.orientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
    // The search is centred two ship radii ahead and reaches one radius around that point, so a
    // ship of radius 200 looks from 200 to 600 ahead of its centre.
    for (Mobile* other : world.QueryNearbyMobiles(own.position + forward * 2.0f * own.radius, own.radius))
    {
        const FlightBody body = world.GetBody(other);
        if (other == ship || !body.isShip || !world.GetShipInfo(other).isStation)
            continue;
        // TurnAwayFromTarget works from the pilot's target, so the station has to become the
        // target first, replacing the one he had.
        data->GetTargetQuery().SetTarget(body.mid);
        flight.TurnAwayFromTarget(pilot, dt);
        flight.FlyFullSpeed(pilot, dt, false);
        return TaskResult_Ongoing;
    }
    const float now = GameNow();
    // Neither flag is set before the first move, so braking only opens the pattern; after a roll
    // the next move follows directly.
    if (!data->IsMoving() && !data->IsRolling())
    {
        const TacticData* tactic = TacticWorld::Get()->GetTacticData(pilot);
        // The braking time counts from the start of the tactic, not from the first call here;
        // without tactic data the move begins at once.
        if (tactic && now - tactic->GetTimeCurrentTacticStarted() < kBattleshipBrakeSeconds)
            flight.Brake(pilot, dt);
        else
            data->BeginMove();
    }
    else if (data->IsMoving())
    {
        if (now - data->GetTimeBeginMove() < kBattleshipMoveSeconds)
        {
            const Ogre::Vector3 centre = HostileCentre(ship, own);
            const Ogre::Vector3 ahead = own.position + forward * 1000.0f;
            // The aim point lies 3500 from the hostile centre, toward the spot 1000 ahead of the
            // ship. With the centre at 0 and the ship at 5000 facing it, that spot is at 4000 and
            // the aim point at 3500. With no hostiles the centre is the ship itself, so it aims
            // 3500 straight ahead.
            const Ogre::Vector3 away = (ahead - centre).normalisedCopy();
            flight.SteerTowardsPosition(pilot, dt, centre + away * kBattleshipStandOff);
            flight.FlyFullSpeed(pilot, dt, false);
        }
        else
            data->BeginRoll();
    }
    else if (now - data->GetTimeBeginRoll() < kBattleshipRollSeconds)
    {
        // The ship's own forward axis is the steering goal, so it holds its heading while it
        // rolls.
        flight.SteerTowardsLocalDirection(pilot, dt, Ogre::Vector3::NEGATIVE_UNIT_Z);
        flight.FlyQuarterSpeed(pilot, dt);
        flight.Roll(pilot, dt);
    }
    else
        data->BeginMove();
    return TaskResult_Ongoing;
}
