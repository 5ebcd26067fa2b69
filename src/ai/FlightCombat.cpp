// The combat half of the flight system: turning on and away from targets.
#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "core/MathUtil.h"
#include "core/PlayerControl.h"
#include "core/TimeSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Faction relations as the faction system names them.
constexpr int kRelationSame = 1;
constexpr int kRelationFriendly = 2;
constexpr int kRelationHostile = 4;
// GetBattleOdds counts neither friends nor foes for a pilot of this faction, so a full calculation
// gives him odds of 100.
constexpr int kNeutralFaction = 8;
constexpr int kHardDifficulty = 3;

// An angle turned half round, kept within -180..180.
float Reversed(float degrees)
{
    // Expects -180..180, so the sum stays within 0..360 and one subtraction is enough: 10 becomes
    // 190 and then -170, -10 becomes 170, and 0 becomes 180.
    degrees += 180.0f;
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}
}

// Both outputs are written even on failure, so a caller must test the result before using either.
// True means that neither is null.
bool FlightSystem::GetShipAndData(Mobile* pilot, Mobile*& ship, PilotData*& data) const
{
    ship = GetShip(pilot);
    data = FlightWorld::Get()->GetPilotData(pilot);
    return ship && data;
}

// Draws the pilot's target by lot among the hostile ships in range, each weighted by how squarely
// it lies ahead, its range category and whether it has a beam. The result goes into the pilot's
// TargetQuery, which the steering and firing methods read; with nobody to choose, that query is
// cleared.
void FlightSystem::ChooseTarget(Mobile* pilot)
{
    Mobile* ship = nullptr;
    PilotData* data = nullptr;
    if (!GetShipAndData(pilot, ship, data))
        return;
    const FlightWorld* world = FlightWorld::Get();
    struct Candidate
    {
        MID mid;
        int weight;
    };
    std::vector<Candidate> candidates;
    int total = 0;
    const FlightBody own = world->GetBody(ship);
    for (Mobile* other : world->GetShipsNear(ship, 50000.0f))
    {
        const FlightBody body = world->GetBody(other);
        // The limit is 50000 squared, the radius of the search above, measured here between the
        // two positions.
        if (other == ship || body.destroyed || body.deleteQueued || !world->AreMobilesHostile(ship, other) ||
            body.position.squaredDistance(own.position) > 2500000000.0f)
            continue;
        // A query of its own for each candidate leaves the pilot's current target untouched until
        // the draw is done.
        TargetQuery look(pilot);
        look.SetTarget(body.mid);
        int weight = 1;
        if (look.IsTargetInFront())
        {
            const float angle = std::max(std::fabs(look.GetHeadingAngle()), std::fabs(look.GetPitchAngle()));
            GAME_ASSERT(angle >= 0.0f && angle <= 90.0f);
            // The cast cuts towards zero, so dead ahead gives 1 + 10 = 11, 35 degrees gives 1 + 6
            // = 7 and 90 degrees gives 2. A ship not in front keeps the weight 1.
            weight = 1 - static_cast<int>(angle / 10.0f - 10.0f);
        }
        switch (look.GetRangeCategory())
        {
        case Range_Far:
        case Range_Close:
            weight += 2;
            break;
        case Range_Medium:
            weight += 4;
            break;
        default:
            break;
        }
        float beamRange = 0.0f;
        // Multiplying after the additions scales the whole weight: 7 for the angle and 4 for
        // medium range become 110.
        if (world->GetBeamRange(other, beamRange))
            weight *= 10;
        candidates.push_back({body.mid, weight});
        total += weight;
    }
    TargetQuery& query = data->GetTargetQuery();
    if (candidates.empty())
    {
        query.Clear();
        return;
    }
    GAME_ASSERT(total >= 0);
    // The draw runs from 0 to total, and the first running sum to reach it wins. With weights 3
    // and 20, draws of 0 to 3 take the first ship and 4 to 23 the second.
    const int draw = total > 0 ? MathUtil::Rand() % (total + 1) : 0;
    int sum = 0;
    for (const Candidate& candidate : candidates)
    {
        sum += candidate.weight;
        if (sum >= draw)
        {
            query.SetTarget(candidate.mid);
            return;
        }
    }
    // Reached only if no running sum met the draw; it still leaves the pilot with a target.
    query.SetTarget(candidates.back().mid);
}

void FlightSystem::TurnAwayFromTarget(Mobile* pilot, float dt)
{
    Mobile* ship = GetShip(pilot);
    PilotData* data = FlightWorld::Get()->GetPilotData(pilot);
    if (ship && data)
        TurnShipAwayFromTarget(ship, *data, dt);
}

// Turns by the query's present angles, without the lead that AimAtTarget adds, since nothing is
// being shot at.
void FlightSystem::TurnShipAwayFromTarget(Mobile* ship, PilotData& data, float dt)
{
    TargetQuery& query = data.GetTargetQuery();
    Steer(ship, dt, Reversed(query.GetHeadingAngle()), Reversed(query.GetPitchAngle()), kSteeringGain);
}

// Gives friendly strength divided by hostile strength around the ship: below 1 the pilot is
// outmatched. The beam, reaction and missile multipliers all build on it and may ask several times
// a tick, so the result is kept in PilotData for 4 to 5 seconds.
float FlightSystem::GetBattleOdds(Mobile* ship, Mobile* pilot)
{
    const FlightWorld* world = FlightWorld::Get();
    PilotData* data = world->GetPilotData(pilot);
    if (!ship || !data)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    // Tested before the stored odds, so the override acts at once and leaves them as they were for
    // when it ends.
    if (data->IsDesperateOverride())
        return 0.01f;
    const float now = GameNow();
    if (now < data->GetTimeNextBattleOddsCalculation())
        return data->GetLatestBattleOdds();
    // The random part keeps pilots who calculate in the same tick from staying in step. The time
    // is set before the early return below, so the even odds given there are held just as long.
    data->SetTimeNextBattleOddsCalculation(now + 4.0f + MathUtil::RangeRandom(0.0f, 1.0f));
    const FlightShipInfo info = world->GetShipInfo(ship);
    // For 5 seconds after a jump exit or after entering the scene the odds count as even, whoever
    // is around. A negative time turns its half of the test off.
    if ((info.timeJumpExit >= 0.0f && now < info.timeJumpExit + 5.0f) ||
        (info.timeEnteredScene >= 0.0f && now < info.timeEnteredScene + 5.0f))
    {
        data->SetLatestBattleOdds(1.0f);
        return 1.0f;
    }
    if (!world->IsInStellar(ship))
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    const int faction = world->GetFaction(pilot);
    int friends = 0;
    int foes = 0;
    if (faction != kNeutralFaction)
        for (Mobile* other : world->GetShipsNear(ship, world->GetBody(ship).radius + 20000.0f))
        {
            const int relation = world->GetRelation(world->GetFaction(other), faction);
            if (relation == kRelationSame || relation == kRelationFriendly)
                friends += GetShipStrength(other);
            else if (relation == kRelationHostile)
                foes += GetShipStrength(other);
        }
    // With no hostile strength the division is skipped and 100 stands for overwhelming odds. The
    // casts keep the fraction: 3 against 6 gives 0.5, where whole numbers would give 0.
    const float odds = foes == 0 ? 100.0f : static_cast<float>(friends) / static_cast<float>(foes);
    data->SetLatestBattleOdds(odds);
    return odds;
}

// The tests run in order: a station is rated by the player's rank and a battleship at a flat 5
// before the upgrade level or the player's own table is looked at.
int FlightSystem::GetShipStrength(Mobile* ship) const
{
    const FlightWorld* world = FlightWorld::Get();
    const FlightShipInfo info = world->GetShipInfo(ship);
    const int rank = world->GetPlayerRank();
    if (info.isStation)
        return rank + 2;
    if (info.isBattleship)
        return 5;
    if (ship != world->GetPlayerShip())
        return info.upgradeLevel;
    // The player's ship grows with his rank.
    static const int kByRank[] = {1, 1, 2, 2, 3, 3, 4, 5};
    int strength = 1;
    // The table has eight entries, so rank - 1 is a valid index only for ranks 1 to 8. Any other
    // rank asserts and keeps strength 1.
    if (rank >= 1 && rank <= 8)
        strength = kByRank[rank - 1];
    else
        GAME_ASSERT_FAIL();
    // Whole-number arithmetic rounds down: at rank 3 the strength 2 becomes 3, at rank 8 the 5
    // becomes 7, and at rank 1 the 1 stays 1.
    if (world->GetSpaceDifficulty() == kHardDifficulty)
        strength = strength * 3 / 2;
    return strength;
}

// Stretches a beam burst when the pilot is outmatched, more so when his ship is damaged. Odds of
// 0.5 at half health give 1.5 * 1.25 = 1.875; with health within 0..1 the result stays within
// 1..3.
float FlightSystem::GetBurstDurationMultiplier(Mobile* pilot, Mobile* ship)
{
    const float odds = GetBattleOdds(ship, pilot);
    if (odds >= 1.0f)
        return 1.0f;
    const float health = FlightWorld::Get()->GetShipInfo(ship).healthFraction;
    return (MathUtil::Clamp(1.0f - odds, 0.0f, 1.0f) + 1.0f) * (1.5f - 0.5f * health);
}

// Shortens the pause between bursts when outmatched: odds of 0.5 at half health give 0.5 * 0.9 =
// 0.45. The lower clamp on the odds keeps the result at 0.2 or more while health is not negative.
float FlightSystem::GetBeamCooldownMultiplier(Mobile* pilot, Mobile* ship)
{
    const float odds = GetBattleOdds(ship, pilot);
    if (odds >= 1.0f)
        return 1.0f;
    const float health = FlightWorld::Get()->GetShipInfo(ship).healthFraction;
    return MathUtil::Clamp(odds, 0.25f, 1.0f) * (0.2f * health + 0.8f);
}

float FlightSystem::GetReactionMultiplier(Mobile* pilot, Mobile* ship)
{
    return GetBeamCooldownMultiplier(pilot, ship);
}

// Unlike the beam multipliers this one also exceeds 1: good odds lengthen the wait between
// missiles, up to 1.5 times. Below even odds, damage shortens it further, so 0.5 at half health
// gives 0.45.
float FlightSystem::GetMissileIntervalMultiplier(Mobile* pilot, Mobile* ship)
{
    const float clamped = MathUtil::Clamp(GetBattleOdds(ship, pilot), 0.5f, 1.5f);
    if (clamped >= 1.0f)
        return clamped;
    return clamped * (0.2f * FlightWorld::Get()->GetShipInfo(ship).healthFraction + 0.8f);
}

float FlightSystem::GetSwoopDistance(Mobile* pilot)
{
    PilotData* data = FlightWorld::Get()->GetPilotData(pilot);
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    // The traits scale this base, giving 1700 or 850 for a tight swooper and 3000 or 1500 for a
    // far one. A pilot with both traits counts as tight.
    float distance = data->GetTargetQuery().IsInFrontOfTarget() ? 2000.0f : 1000.0f;
    if (data->HasTrait(PilotTrait_TightSwooper))
        distance *= 0.85f;
    else if (data->HasTrait(PilotTrait_FarSwooper))
        distance *= 1.5f;
    return distance;
}

void FlightSystem::SetEngagedInSwoop(Mobile* pilot, bool engaged)
{
    if (PilotData* data = FlightWorld::Get()->GetPilotData(pilot))
    {
        data->SetEngagedInSwoop(engaged);
        // Stamped on leaving a swoop as well as on entering it, so the time marks the last call,
        // whichever way it went.
        data->SetTimeEngageSwoop(GameNow());
    }
    else
        GAME_ASSERT_FAIL();
}

void FlightSystem::AimAtTarget(Mobile* pilot, float dt)
{
    Mobile* ship = nullptr;
    PilotData* data = nullptr;
    if (!GetShipAndData(pilot, ship, data))
        return;
    const FlightWorld* world = FlightWorld::Get();
    TargetQuery& query = data->GetTargetQuery();
    Mobile* target = world->GetMobileInCurrentScene(query.GetTargetMID());
    if (!target)
        return;
    const FlightWeapons weapons = world->GetWeapons(ship);
    if (weapons.beamSpeed <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float distance = query.GetDistanceToSurface();
    // The beam's flight time to the target's surface in seconds; the predicted angles below are
    // taken that far ahead. The check above keeps the speed from being zero here.
    const float lead = distance / weapons.beamSpeed;
    float heading = query.GetPredictedHeadingAngle(lead);
    float pitch = query.GetPredictedPitchAngle(lead);

    const FlightBody own = world->GetBody(ship);
    if (own.shieldRadius <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Something big between the ship and its target: aim past its side.
    const Ogre::Vector3 direction = (world->GetBody(target).position - own.position).normalisedCopy();
    // Starting 1.1 shield radii out keeps the ray clear of the ship's own shield.
    Mobile* hit = world->RayCast(own.position + direction * 1.1f * own.shieldRadius, direction, distance);
    if (hit && hit != target)
    {
        GAME_ASSERT(hit != ship);
        if (hit != ship && world->GetBody(hit).radius > 200.0f)
        {
            TargetQuery around(pilot);
            around.SetTarget(world->GetBody(hit).mid);
            // Pushes the aim away from the obstacle's centre, to the side where the target already
            // lies: heading 5 against an obstacle at 10 becomes -15, and heading 12 becomes 32.
            // Obstacles with a radius of 200 or less are ignored.
            heading += heading < around.GetHeadingAngle() ? -20.0f : 20.0f;
            pitch += pitch < around.GetPitchAngle() ? -20.0f : 20.0f;
            world->Diagnose(ship, "Avoiding Something Big");
        }
    }
    const FlightEngine engine = world->GetEngine(ship);
    if (!engine.present)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The faster the ship flies the harder it turns: gentler commands.
    SteerScaled(ship, dt, heading, pitch, 1.0f, engine, engine.speedFraction);
}

// Runs the beam cycle from tick to tick: wait out the cooldown, schedule a shot once aimed with
// full energy, start charging when the reaction time is over, and stop when the burst has lasted
// long enough or energy runs low. A next fire time of -1 means that no shot is scheduled.
void FlightSystem::FireBeamWhenAimed(Mobile* pilot)
{
    Mobile* ship = nullptr;
    PilotData* data = nullptr;
    if (!GetShipAndData(pilot, ship, data))
        return;
    const FlightWorld* world = FlightWorld::Get();
    const FlightWeapons weapons = world->GetWeapons(ship);
    if (!weapons.hasBeam || weapons.energy < 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Stops at two shots' worth of energy left, not at zero, and this comes before any timing.
    if (weapons.energy < 2.0f * weapons.beamEnergyCost)
    {
        world->SetBeamCharging(ship, false);
        return;
    }
    const float now = GameNow();
    if (weapons.beamCharging)
    {
        // The burst's base length in seconds: tech level 4 gives 5, and a multiplier of 1.875
        // stretches that to 9.375.
        const float burst = static_cast<float>(weapons.beamTechLevel) * 0.5f + 3.0f;
        if (now - weapons.beamChargeStart > GetBurstDurationMultiplier(pilot, ship) * burst)
        {
            world->SetBeamCharging(ship, false);
            return;
        }
    }
    else if (now - weapons.beamChargeStop < GetBeamCooldownMultiplier(pilot, ship) * 3.0f)
        return;
    if (IsFireBlocked(pilot))
    {
        world->SetBeamCharging(ship, false);
        return;
    }
    if (weapons.beamSpeed <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    TargetQuery& query = data->GetTargetQuery();
    const float lead = query.GetDistanceToSurface() / weapons.beamSpeed;
    const float heading = query.GetPredictedHeadingAngle(lead);
    const float pitch = query.GetPredictedPitchAngle(lead);
    // The nearer the target, the wider the angle it is shot at.
    float angle = data->GetFireAngle();
    // A fire angle of 4 degrees widens to 6 at medium range, 8 when close and 12 when too close;
    // farther out it stays at 4.
    switch (query.GetRangeCategory())
    {
    case Range_Medium:
        angle *= 1.5f;
        break;
    case Range_Close:
        angle *= 2.0f;
        break;
    case Range_TooClose:
        angle *= 3.0f;
        break;
    default:
        break;
    }
    // Aim and full energy are needed only to schedule the shot. Once the time is set, later ticks
    // just wait for it, and the test for -1 keeps them from pushing it back.
    if (!weapons.beamCharging && data->GetTimeNextFire() == -1.0f && world->GetEnergyFraction(ship) == 1.0f &&
        query.IsTargetInFront() && std::fabs(heading) < angle && std::fabs(pitch) < angle)
        data->SetTimeNextFire(now + data->GetReactionTime() * GetReactionMultiplier(pilot, ship));
    if (data->GetTimeNextFire() != -1.0f && now > data->GetTimeNextFire())
    {
        world->SetBeamCharging(ship, true);
        data->SetTimeNextFire(-1.0f);
    }
}

bool FlightSystem::IsBeamCharging(Mobile* pilot)
{
    Mobile* ship = GetShip(pilot);
    return ship && FlightWorld::Get()->GetWeapons(ship).beamCharging;
}

bool FlightSystem::IsFireBlocked(Mobile* pilot)
{
    GetShip(pilot);
    return false;
}

void FlightSystem::FireMissileWhenReady(Mobile* pilot)
{
    Mobile* ship = nullptr;
    PilotData* data = nullptr;
    if (!GetShipAndData(pilot, ship, data))
        return;
    const FlightWorld* world = FlightWorld::Get();
    const FlightWeapons weapons = world->GetWeapons(ship);
    // A maximum of 0 turns the ammunition check off.
    if (!weapons.hasMissileBay || (weapons.missileMaxAmmo != 0 && weapons.missileAmmo <= 0))
        return;
    const float now = GameNow();
    // The first call only starts the timer, so a pilot does not launch the moment he engages.
    if (data->GetTimeNextMissile() == -1.0f)
    {
        data->SetTimeNextMissile(now + GetMissileInterval(ship, pilot));
        return;
    }
    TargetQuery& query = data->GetTargetQuery();
    const MID target = query.GetTargetMID();
    // An expired timer is left as it is here and in the range and aim checks below, so the missile
    // goes in the first tick that passes them all.
    if (now < data->GetTimeNextMissile() || world->IsMissileTargetReserved(target))
        return;
    // No missile into the player's jump: it could never reach him.
    Mobile* player = world->GetPlayerShip();
    if (player && world->IsJumpEngaged(player))
    {
        data->SetTimeNextMissile(now + GetMissileInterval(ship, pilot));
        return;
    }
    const float distance = query.GetDistanceToSurface();
    // The player gets a wider minimum distance than other targets. With a missile range of 4000
    // the window is 750 to 3000 for him and 500 to 3000 for the rest.
    const float nearest = player && target == world->GetBody(player).mid ? 750.0f : 500.0f;
    if (distance < nearest || distance > 0.75f * weapons.missileRange)
        return;
    if (weapons.missileSpeed <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float lead = distance / weapons.missileSpeed;
    if (!query.IsTargetInFront() || std::fabs(query.GetPredictedHeadingAngle(lead)) > 5.0f ||
        std::fabs(query.GetPredictedPitchAngle(lead)) > 5.0f)
        return;
    world->LaunchMissile(ship);
    data->SetTimeNextMissile(now + GetMissileInterval(ship, pilot));
    // The reservation makes the check near the top hold back other pilots' missiles at the same
    // target.
    world->ReserveMissileTarget(target);
}

float FlightSystem::GetMissileInterval(Mobile* ship, Mobile* pilot)
{
    const int level = FlightWorld::Get()->GetShipInfo(ship).upgradeLevel;
    if (level <= 0)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    // Higher levels launch more often: level 1 draws from 20 to 40 seconds and level 5 from 12 to
    // 24, before the odds multiplier. The formula reaches 0 at level 11, so levels must stay below
    // that.
    const float shortest = static_cast<float>(22 - 2 * level);
    return MathUtil::RangeRandom(shortest, 2.0f * shortest) * GetMissileIntervalMultiplier(pilot, ship);
}
