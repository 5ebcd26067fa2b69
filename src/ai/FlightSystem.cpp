/*
 * Turns a pilot's decisions into commands for the ship he sits in: steering, speed, braking and
 * keeping clear of obstacles and other ships. Many calls that take a pilot find his ship through
 * GetShip and hand it to a twin that takes the ship itself, so a caller holding the ship skips the
 * lookup. Ships are read and changed through FlightWorld, and what a pilot remembers lies in his
 * PilotData. DetectObstacles records there what AvoidObstacle later turns from, so it has to run
 * first. Update lays the trail of samples from which PredictPlayerShipPosition reckons the
 * player's course.
 */
#include "ai/FlightSystem.h"

#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "ai/TurnVector.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/PlayerControl.h"
#include "core/TimeSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

FlightSystem::FlightSystem() = default;

FlightSystem::~FlightSystem() = default;

void FlightSystem::Init()
{
    LogMsg("FlightSystem::Init", 3);
}

namespace
{
constexpr float kSampleSpacing = 0.5f;
// An oldest sample beyond this age tells nothing of the present course; that happens when sampling
// has paused, as while the player is out of space.
constexpr float kPredictionWindow = 5.0f;
constexpr size_t kMaxSamples = 6;
constexpr float kSpeedTolerance = 0.05f;
constexpr float kLargeObstacleRay = 5000000.0f;
constexpr float kLargeObstacleRetest = 1.0f;

// The distance between two points, as Ogre's Vector3::distance works it out
// (the same sums in the same order), written out for the look-round's loops.
float FlightDistance(const Ogre::Vector3& a, const Ogre::Vector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}

// Adds the ship's position to the front of the trail once the newest sample is more than
// kSampleSpacing old, and drops the oldest beyond kMaxSamples. While the player has no ship in the
// current scene and in space, nothing is added and the trail simply ages.
void FlightSystem::Update()
{
    const FlightWorld* world = FlightWorld::Get();
    Mobile* ship = world->GetPlayerShip();
    if (!ship || !world->IsInCurrentScene(ship) || !world->IsInStellar(ship))
        return;
    const float now = GameNow();
    if (!m_samples.empty() && now - m_samples.front().time <= kSampleSpacing)
    {
        if (m_samples.size() > kMaxSamples)
            m_samples.pop_back();
        return;
    }
    m_samples.push_front({now, world->GetBody(ship).position});
    if (m_samples.size() > kMaxSamples)
        m_samples.pop_back();
}

// The samples stay out of the save: without them PredictPlayerShipPosition answers with the ship's
// present position until Update has gathered new ones.
XmlElement FlightSystem::SaveState()
{
    return XmlElement::Create("FlightSystem");
}

Ogre::Vector3 FlightSystem::PredictPlayerShipPosition(float seconds) const
{
    Mobile* ship = FlightWorld::Get()->GetPlayerShip();
    if (!ship)
        return Ogre::Vector3::ZERO;
    const Ogre::Vector3 position = FlightWorld::Get()->GetBody(ship).position;
    if (m_samples.empty())
        return position;
    // From the oldest sample: the ship's mean velocity over the last seconds.
    const Sample& oldest = m_samples.back();
    // The clock must not have run back behind the samples, so they have to be cleared when the
    // game time is set back.
    const float elapsed = GameNow() - oldest.time;
    if (elapsed < 0.0f)
    {
        GAME_ASSERT_FAIL();
        return position;
    }
    // Zero would divide by nothing, and a trail that is too old would give a false velocity; both
    // fall back to the present position.
    if (elapsed == 0.0f || elapsed > kPredictionWindow)
        return position;
    // A ship that moved 50 units since a sample 2.5 seconds old does 20 a second, so for 2 seconds
    // ahead it is placed 40 units farther on. A turn within the trail is averaged out, not
    // followed.
    return position + (position - oldest.position) / elapsed * seconds;
}

Person* FlightSystem::GetPilotOfShip(const Ship* ship, bool aboardOnly) const
{
    return FlightWorld::Get()->GetPilotOfShip(ship, aboardOnly);
}

Mobile* FlightSystem::GetShipOfPilot(Mobile* pilot, bool aboardOnly) const
{
    if (!pilot)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return FlightWorld::Get()->GetShipOfPerson(pilot, aboardOnly);
}

// Each of the six rolls gives one trait of a pair or neither: 1 to 33 the first, 34 to 66 the
// second, above that none. Where a condition bars the first trait in the same test as the roll, a
// low roll falls through to the second, which then comes up on anything to 66.
void FlightSystem::AssignRandomPilotTraits(Mobile* person) const
{
    const FlightWorld* world = FlightWorld::Get();
    PilotData* pilot = person ? world->GetPilotData(person) : nullptr;
    if (!pilot)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    constexpr int kEasy = 1;
    constexpr int kAlienFaction = 7;
    const bool easy = world->GetSpaceDifficulty() == kEasy;
    const int faction = world->GetFaction(person);
    const auto roll = [] { return MathUtil::Rand() % 100 + 1; };
    // The old traits go first, or a second call would mix both draws; the HasTrait test further
    // down also relies on seeing this draw alone.
    pilot->ClearTraits();

    // Speed: only the player's own pilots of high rank fly fast.
    int r = roll();
    // The faction and rank are tested inside the branch, so a low roll that fails them leaves the
    // pilot without a speed trait. On easy the outer test fails instead, and the same roll makes
    // him slow.
    if (r <= 33 && !easy)
    {
        if (faction == world->GetPlayerFaction() && world->GetPlayerRank() >= 6)
            pilot->AddTrait(PilotTrait_SpeedyGonzales);
    }
    else if (r <= 66)
        pilot->AddTrait(PilotTrait_SlowPokeRodriguez);

    r = roll();
    if (r <= 33)
        pilot->AddTrait(PilotTrait_SharpShooter);
    else if (r <= 66)
        pilot->AddTrait(PilotTrait_TriggerHappy);

    r = roll();
    if (r <= 33)
        pilot->AddTrait(PilotTrait_LightningHands);
    else if (r <= 66)
        pilot->AddTrait(PilotTrait_FatFingered);

    r = roll();
    if (r <= 33)
        pilot->AddTrait(PilotTrait_TightSwooper);
    else if (r <= 66)
        pilot->AddTrait(PilotTrait_FarSwooper);

    r = roll();
    // Depends on the speed roll above, so the two must keep their order: a fast pilot is no
    // coward. A low roll barred here gives the death wish instead.
    if (r <= 33 && !easy && !pilot->HasTrait(PilotTrait_SpeedyGonzales) && faction != kAlienFaction)
        pilot->AddTrait(PilotTrait_Coward);
    else if (r <= 66)
        pilot->AddTrait(PilotTrait_DeathWish);

    r = roll();
    if (r <= 33 && !easy)
        pilot->AddTrait(PilotTrait_HealthConscious);
    else if (r <= 66)
        pilot->AddTrait(PilotTrait_LivinOnTheEdge);
}

// Asks for the ship only while the pilot is aboard it; a null pilot quietly gives null.
Mobile* FlightSystem::FindShip(Mobile* pilot) const
{
    return pilot ? FlightWorld::Get()->GetShipOfPerson(pilot, true) : nullptr;
}

Mobile* FlightSystem::GetShip(Mobile* pilot) const
{
    Mobile* ship = FindShip(pilot);
    if (!ship)
        GAME_ASSERT_FAIL();
    return ship;
}

// Reads the engine once and passes it on as both the source of the limits and, by its thrust
// intensity, the divisor of the commands.
void FlightSystem::Steer(Mobile* ship, float dt, float heading, float pitch, float gain)
{
    const FlightEngine engine = FlightWorld::Get()->GetEngine(ship);
    if (!engine.present)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SteerScaled(ship, dt, heading, pitch, gain, engine, engine.thrustIntensity);
}

// Pitch goes out as a smoothed command, while the heading rate is worked out here and set
// directly. The engine is the caller's reading, so the heading rate it holds must be the current
// one for the step below to start from the right place.
void FlightSystem::SteerScaled(Mobile* ship, float dt, float heading, float pitch, float gain,
                               const FlightEngine& engine, float divisor)
{
    const FlightWorld* world = FlightWorld::Get();
    const float maxRate = engine.maxPitchRate;
    const float intensity = engine.thrustIntensity;
    // Both are divided by below. Without them the ship gets no command at all, not even the least
    // speed for turning.
    if (maxRate == 0.0f || divisor == 0.0f)
        return;
    // With a maximum rate of 60, a divisor of 1 and a gain of 1.5, a pitch of 30 degrees gives 30
    // / 60 * 1.5 = 0.75; from 40 degrees on the command is full.
    const float pitchCommand = MathUtil::Clamp(pitch / maxRate / divisor * gain, -1.0f, 1.0f);
    world->ApplyControlSmoothed(ship, FlightCommand_Down, pitchCommand, dt);
    // The heading is scaled by the pitch rate too: both axes answer alike.
    const float headingCommand = MathUtil::Clamp(heading / maxRate / divisor * gain, -1.0f, 1.0f);
    if (!world->IsInCurrentScene(ship))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A landing ship has had its pitch command by now, but neither its speed nor its heading rate
    // is touched.
    if (world->IsLanding(ship))
        return;
    // Steering also gets a ship moving: one that is slower than its turning speed is set to that
    // speed at once, without accelerating.
    if (world->GetSpeed(ship) < engine.velPosNeededToManeuver)
        world->SetSpeed(ship, engine.velPosNeededToManeuver);
    // The heading rate runs opposite to the heading command, hence the minus sign: a command of
    // 0.5 at an intensity of 1 aims for a rate of -0.5.
    const float target = -(intensity * headingCommand);
    const PlayerControl* control = PlayerControl::Get();
    const bool playerJumping = control && control->IsControlled(ship) && world->IsJumpEngaged(ship);
    // The most the rate may change in this tick. A turn acceleration of 2 over 0.1 seconds allows
    // 0.2, or 0.27 for the player's ship during a jump.
    const float step = engine.turnAcceleration * (playerJumping ? 1.35f : 1.0f) * dt;
    // Moves toward the target by one step and stops on it: from 0 toward -0.5 with a step of 0.2
    // the rate goes -0.2, -0.4, -0.5. The min and max keep it from swinging past and back.
    float current = engine.headingRateFraction;
    if (current < target)
        current = std::min(current + step, target);
    else
        current = std::max(current - step, target);
    world->SetHeadingRate(ship, MathUtil::Clamp(current, -1.0f, 1.0f));
}

namespace
{
// SteerTowardsLocalDirection for the pilot's ship; its orientation, when
// the caller has read it already, or null.
void FlightSteerShipTowards(FlightSystem& flight, Mobile* ship, float dt, const Ogre::Vector3& direction,
                            const Ogre::Quaternion* orientation)
{
    const FlightWorld* world = FlightWorld::Get();
    if (!world->IsInCurrentScene(ship))
    {
        // Nobody sees it: the ship faces the way at once.
        const Ogre::Vector3 worldDirection =
            TurnVector(orientation ? *orientation : world->GetPose(ship).orientation, direction);
        // The ship's nose is its -Z axis. The up axis is the one to turn about when the way lies
        // straight behind, where the shortest turn has no axis of its own.
        world->TurnTo(ship, Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(worldDirection, Ogre::Vector3::UNIT_Y));
        return;
    }
    // With -Z ahead, -direction.z is the forward part, against which the sideways and the upward
    // parts are measured as heading and pitch.
    flight.Steer(ship, dt, AngleDegrees(direction.x, -direction.z), AngleDegrees(direction.y, -direction.z),
                 FlightSystem::kSteeringGain);
}
}

void FlightSystem::SteerTowardsLocalDirection(Mobile* pilot, float dt, const Ogre::Vector3& direction)
{
    if (Mobile* ship = GetShip(pilot))
        SteerShipTowardsLocalDirection(ship, dt, direction, nullptr);
}

void FlightSystem::SteerShipTowardsLocalDirection(Mobile* ship, float dt, const Ogre::Vector3& direction,
                                                  const Ogre::Quaternion* orientation)
{
    FlightSteerShipTowards(*this, ship, dt, direction, orientation);
}

void FlightSystem::SteerTowardsPosition(Mobile* pilot, float dt, const Ogre::Vector3& position)
{
    if (Mobile* ship = GetShip(pilot))
        SteerShipTowardsPosition(ship, dt, position);
}

void FlightSystem::SteerShipTowardsPosition(Mobile* ship, float dt, const Ogre::Vector3& position)
{
    SteerShipTowardsPositionFrom(ship, FlightWorld::Get()->GetPose(ship), dt, position);
}

// Brings the offset to the point into the ship's own frame by the inverse of its orientation. The
// same orientation is passed along, so that a ship outside the scene turns the direction back to
// world axes with exactly the reading it was made from.
void FlightSystem::SteerShipTowardsPositionFrom(Mobile* ship, const FlightPose& pose, float dt,
                                                const Ogre::Vector3& position)
{
    FlightSteerShipTowards(*this, ship, dt,
                           TurnVector(pose.orientation.Inverse(), position - pose.position).normalisedCopy(),
                           &pose.orientation);
}

void FlightSystem::MatchSpeed(Mobile* pilot, float dt, float speed, float tolerance)
{
    if (Mobile* ship = GetShip(pilot))
        MatchShipSpeed(ship, dt, speed, tolerance);
}

// Gives one tick of thrust forward or backward when the speed is off by the tolerance or more, so
// repeated calls bring the ship into the band and then leave it coasting.
void FlightSystem::MatchShipSpeed(Mobile* ship, float dt, float speed, float tolerance)
{
    const FlightWorld* world = FlightWorld::Get();
    const float velocity = world->GetSpeed(ship);
    if (tolerance > std::fabs(velocity - speed))
        return;
    world->ApplyControl(ship, velocity < speed ? FlightCommand_Forward : FlightCommand_Backward, dt);
}

void FlightSystem::MatchSpeedFraction(Mobile* pilot, float dt, float fraction, float toleranceFraction)
{
    if (Mobile* ship = GetShip(pilot))
        MatchShipSpeedFraction(ship, dt, fraction, toleranceFraction);
}

// Speed and tolerance both scale with the ship: at a maximum of 200, a fraction of 0.5 and a
// tolerance of 0.05 hold it between 90 and 110.
void FlightSystem::MatchShipSpeedFraction(Mobile* ship, float dt, float fraction, float toleranceFraction)
{
    const float maxSpeed = FlightWorld::Get()->GetMaxSpeed(ship);
    MatchShipSpeed(ship, dt, maxSpeed * fraction, maxSpeed * toleranceFraction);
}

void FlightSystem::FlyFraction(Mobile* pilot, float dt, float normal, float speedy, float slow)
{
    if (Mobile* ship = GetShip(pilot))
        FlyShipFraction(pilot, ship, dt, normal, speedy, slow);
}

void FlightSystem::FlyShipFraction(Mobile* pilot, Mobile* ship, float dt, float normal, float speedyFraction,
                                   float slowFraction)
{
    const FlightWorld* world = FlightWorld::Get();
    // Boost left on by an earlier full speed run would carry the ship past the fraction, so it
    // goes off first.
    world->SetSpeedBoost(ship, false);
    float fraction = normal;
    // Only the fast and the slow pilots fly otherwise in a fight: the others
    // need not ask whether they are in one.
    const PilotData* data = world->GetPilotData(pilot);
    // A pilot without data counts as neither and flies the normal fraction; one with both traits
    // would count as fast.
    const bool speedy = data && data->HasTrait(PilotTrait_SpeedyGonzales);
    const bool slowPoke = !speedy && data && data->HasTrait(PilotTrait_SlowPokeRodriguez);
    if ((speedy || slowPoke) && world->IsInCombat(pilot))
        fraction = speedy ? speedyFraction : slowFraction;
    MatchShipSpeedFraction(ship, dt, fraction, kSpeedTolerance);
}

namespace
{
// Cruise and slow speeds as fractions of the maximum: as most pilots fly
// them, and the fast and the slow pilots in a fight.
constexpr float kHalfSpeed[] = {0.5f, 0.75f, 0.35f};
// Each is half its counterpart above, in the same order: normal, fast pilot, slow pilot.
constexpr float kQuarterSpeed[] = {0.25f, 0.375f, 0.175f};
}

void FlightSystem::FlyHalfSpeed(Mobile* pilot, float dt)
{
    FlyFraction(pilot, dt, kHalfSpeed[0], kHalfSpeed[1], kHalfSpeed[2]);
}

void FlightSystem::FlyQuarterSpeed(Mobile* pilot, float dt)
{
    FlyFraction(pilot, dt, kQuarterSpeed[0], kQuarterSpeed[1], kQuarterSpeed[2]);
}

void FlightSystem::FlyShipHalfSpeed(Mobile* pilot, Mobile* ship, float dt)
{
    FlyShipFraction(pilot, ship, dt, kHalfSpeed[0], kHalfSpeed[1], kHalfSpeed[2]);
}

void FlightSystem::FlyShipQuarterSpeed(Mobile* pilot, Mobile* ship, float dt)
{
    FlyShipFraction(pilot, ship, dt, kQuarterSpeed[0], kQuarterSpeed[1], kQuarterSpeed[2]);
}

void FlightSystem::FlyFullSpeed(Mobile* pilot, float dt, bool boost)
{
    if (Mobile* ship = GetShip(pilot))
        FlyShipFullSpeed(ship, dt, boost);
}

// Thrusts until the top speed is reached. Boost is switched on here but not off: it lasts until
// another call, such as FlyShipFraction or BrakeShip, ends it.
void FlightSystem::FlyShipFullSpeed(Mobile* ship, float dt, bool boost)
{
    const FlightWorld* world = FlightWorld::Get();
    const float topSpeed = world->GetTopSpeed(ship);
    // A top speed of zero is let through before the division, and the ship still gets its thrust.
    if (topSpeed == 0.0f || world->GetSpeed(ship) / topSpeed < 1.0f)
        world->ApplyControl(ship, FlightCommand_Forward, dt);
    // A fifth of the energy is held back: at or below it no new boost begins.
    if (boost && world->GetEnergyFraction(ship) > 0.2f)
        world->SetSpeedBoost(ship, true);
}

void FlightSystem::Brake(Mobile* pilot, float dt)
{
    if (Mobile* ship = GetShip(pilot))
        BrakeShip(ship, dt);
}

// Slows the ship by one tick of reverse throttle, but not while it lands, rides a wormhole tunnel
// or has a jump pending or engaged. The boost ends in those cases too, though a ship already
// standing still returns before that.
void FlightSystem::BrakeShip(Mobile* ship, float dt)
{
    const FlightWorld* world = FlightWorld::Get();
    if (world->GetSpeed(ship) == 0.0f)
        return;
    if (!world->IsInStellar(ship))
        GAME_ASSERT_FAIL();
    else if (!world->IsLanding(ship) && !world->IsInWormholeTunnel(ship) && !world->IsJumpEngaged(ship) &&
             !world->IsJumpPending(ship))
        world->ApplyThrottle(ship, FlightCommand_Backward, dt);
    world->SetSpeedBoost(ship, false);
}

void FlightSystem::StopBeam(Mobile* pilot)
{
    Mobile* ship = GetShip(pilot);
    if (!ship)
        return;
    FlightWorld::Get()->SetBeamCharging(ship, false);
    if (PilotData* data = FlightWorld::Get()->GetPilotData(pilot))
        data->SetTimeNextFire(-1.0f);
}

// Returns whether anything is near, which is wider than having an obstacle recorded: the search
// reaches farther than the distance at which one is taken. The record itself is what AvoidObstacle
// goes by.
bool FlightSystem::DetectObstacles(Mobile* pilot)
{
    Mobile* ship = GetShip(pilot);
    const FlightWorld* world = FlightWorld::Get();
    PilotData* data = world->GetPilotData(pilot);
    if (!ship || !data || !world->IsInCurrentScene(ship))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Where the ship is and how big: all of its body the look round needs.
    const FlightExtent own = world->GetExtent(ship);
    const float separation = data->GetSeparationRadius();
    // The nearest by the gap to its edge; of two as near, the one of the
    // lower address (the objects come in no order).
    world->CollectNearbyExtents(own.position, own.radius + 2.0f * separation, false, m_nearby);
    bool foundSelf = false;
    const FlightExtent* nearest = nullptr;
    float nearestGap = 0.0f;
    for (const FlightExtent& body : m_nearby)
    {
        if (body.mobile == ship)
        {
            foundSelf = true;
            continue;
        }
        // Measured to the edge, so a big body can count as nearer than a small one whose centre is
        // closer: a centre 500 away with a reach of 400 leaves a gap of 100, one 200 away with a
        // reach of 20 leaves 180.
        const float gap = FlightDistance(body.position, own.position) - body.reach;
        if (!nearest || gap < nearestGap || (gap == nearestGap && std::less<Mobile*>()(body.mobile, nearest->mobile)))
        {
            // This points into m_nearby, so the buffer must not be filled again before the
            // obstacle is recorded below.
            nearest = &body;
            nearestGap = gap;
        }
    }
    // The search is centred on the ship, so it must find the ship itself.
    GAME_ASSERT(foundSelf);
    if (!nearest)
    {
        // Nothing near: a recorded obstacle is kept until a little farther.
        if (data->HasObstacle())
            if (Mobile* obstacle = world->GetMobileInCurrentScene(data->GetObstacle()))
            {
                const FlightExtent body = world->GetExtent(obstacle);
                // Farther than the distance for taking an obstacle, so that a pilot at the limit
                // does not take and drop it by turns. With a separation of 100 and a reach of 50
                // it is taken within 155 and kept within 205.
                if (separation * 1.5f + 1.1f * body.reach > body.position.distance(own.position))
                    return true;
            }
        data->ClearObstacle();
        return false;
    }
    // When the nearest body is still too far to be taken, an obstacle recorded earlier stays as it
    // is.
    if (FlightDistance(nearest->position, own.position) < 1.1f * nearest->reach + separation)
        data->SetObstacle(nearest->mid);
    return true;
}

bool FlightSystem::AvoidObstacle(Mobile* pilot, float dt, float speedFraction)
{
    const FlightWorld* world = FlightWorld::Get();
    PilotData* data = world->GetPilotData(pilot);
    if (!data || !data->HasObstacle())
        return false;
    // The record may outlive the object, so it is looked up anew and dropped once it is no longer
    // in the scene.
    if (!world->GetMobileInCurrentScene(data->GetObstacle()))
    {
        data->ClearObstacle();
        return false;
    }
    // The turn is handed no obstacle, only the pilot and his data, so the obstacle has to be made
    // the target of his query first. It replaces the target set there before.
    data->GetTargetQuery().SetTarget(data->GetObstacle());
    Mobile* ship = FindShip(pilot);
    if (!ship)
    {
        // The steps' own way, each finding no ship.
        TurnAwayFromTarget(pilot, dt);
        // Called for its assertion alone; the obstacle still counts as being dealt with.
        GetShip(pilot);
        return true;
    }
    // The ship looked up once for the turn, the speed and the beam.
    TurnShipAwayFromTarget(ship, *data, dt);
    // Exactly 1 means full speed with boost; any other fraction is matched as it is and leaves the
    // boost as it was.
    if (speedFraction != 1.0f)
        MatchShipSpeedFraction(ship, dt, speedFraction, kSpeedTolerance);
    else
        FlyShipFullSpeed(ship, dt, true);
    // StopBeam's work.
    world->SetBeamCharging(ship, false);
    data->SetTimeNextFire(-1.0f);
    return true;
}

bool FlightSystem::AvoidLargeObstacle(Mobile* pilot, float dt, const Ogre::Vector3& goal, Mobile* destination)
{
    Mobile* ship = GetShip(pilot);
    return ship && AvoidLargeObstacleOfShip(pilot, ship, dt, goal, destination);
}

bool FlightSystem::AvoidLargeObstacleOfShip(Mobile* pilot, Mobile* ship, float dt, const Ogre::Vector3& goal,
                                            Mobile* destination)
{
    return AvoidLargeObstacleFrom(pilot, ship, FlightWorld::Get()->GetPose(ship), dt, goal, destination);
}

// Casts a ray toward the goal and, when it meets something big and close enough, steers to the
// side and returns true. False leaves the steering to the caller. Findings that the way is clear
// are stamped in the pilot's data and hold for kLargeObstacleRetest seconds; while the ship is
// dodging there is no new stamp, so each call looks again.
bool FlightSystem::AvoidLargeObstacleFrom(Mobile* pilot, Mobile* ship, const FlightPose& own, float dt,
                                          const Ogre::Vector3& goal, Mobile* destination)
{
    const FlightWorld* world = FlightWorld::Get();
    // Distances here stay squared to spare the root, so the limit of 0.001 is squared too. At the
    // goal there would be no direction to look along.
    const bool atGoal = own.position.squaredDistance(goal) < 0.001f * 0.001f;
    if (!world->IsInCurrentScene(ship))
    {
        // Nobody sees the ship: nothing is looked for in its way, and its
        // pilot's data is read only to tell of a goal where it stands.
        if (atGoal && world->GetPilotData(pilot))
            GAME_ASSERT_FAIL();
        return false;
    }
    PilotData* data = world->GetPilotData(pilot);
    if (!data)
        return false;
    if (atGoal)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const float now = GameNow();
    if (now < data->GetTimeLargeObstacleRaycastClear() + kLargeObstacleRetest)
        return false;
    const Ogre::Vector3 direction = (goal - own.position).normalisedCopy();
    // The ray starts one and a half radii ahead of the centre, outside the ship's own body, or it
    // could strike the ship itself.
    Mobile* hit =
        world->RayCast(own.position + direction * world->GetExtent(ship).radius * 1.5f, direction, kLargeObstacleRay);
    if (!hit)
    {
        data->SetTimeLargeObstacleRaycastClear(now);
        return false;
    }
    GAME_ASSERT(hit != ship);
    const Ogre::Vector3 hitPosition = world->GetPose(hit).position;
    const float hitDistance = hitPosition.squaredDistance(own.position);
    if (destination)
    {
        // The goal is reached before the thing behind it matters. No clear time is stamped, so the
        // next call casts again.
        if (world->GetPose(destination).position.squaredDistance(own.position) < hitDistance)
            return false;
        if (hit == destination)
        {
            data->SetTimeLargeObstacleRaycastClear(now);
            return false;
        }
    }
    float radius = 0.0f;
    if (!world->GetLargeObstacleRadius(hit, radius))
    {
        data->SetTimeLargeObstacleRaycastClear(now);
        return false;
    }
    // The faster the ship, the sooner it turns: a radius of 1000 at a speed of 200 gives 1600, so
    // a body whose centre is 2000 away is left for later. The reach is squared below because
    // hitDistance already is.
    const float reach = radius + 3.0f * world->GetSpeed(ship);
    if (reach * reach < hitDistance)
    {
        data->SetTimeLargeObstacleRaycastClear(now);
        return false;
    }
    const std::string line = "Avoiding large obstacle " + world->GetName(hit);
    world->Diagnose(ship, line);
    world->Diagnose(pilot, line);
    // What remains after taking the way to the obstacle's centre from the way to the goal points
    // to the side away from it. Heading along (0, 0, -1) with the centre toward (0.6, 0, -0.8)
    // leaves (-0.6, 0, -0.2), which is about (-0.95, 0, -0.32) once normalised.
    Ogre::Vector3 away = direction - (hitPosition - own.position).normalisedCopy();
    // Flying straight at the centre, the two cancel out and no side is better than another, so one
    // is drawn at random at right angles to the way.
    if (away.length() < 0.001f)
        away = direction.randomDeviant(Ogre::Degree(90));
    else
        away.normalise();
    SteerShipTowardsLocalDirection(ship, dt, own.orientation.Inverse() * away, &own.orientation);
    return true;
}

void FlightSystem::Separate(Mobile* pilot, float dt)
{
    if (Mobile* ship = GetShip(pilot))
        SeparateShip(ship, dt);
}

// Sums a push away from each ship within five of this ship's radii and moves the ship by it
// directly, without going through the engine. Ships outside the current scene are left where they
// are.
void FlightSystem::SeparateShip(Mobile* ship, float dt)
{
    const FlightWorld* world = FlightWorld::Get();
    if (!world->IsInStellar(ship))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!world->IsInCurrentScene(ship))
        return;
    const FlightExtent own = world->GetExtent(ship);
    const float reach = 5.0f * own.radius;
    Ogre::Vector3 push = Ogre::Vector3::ZERO;
    world->CollectNearbyExtents(own.position, reach, true, m_nearby);
    for (const FlightExtent& body : m_nearby)
    {
        if (body.mobile == ship)
            continue;
        if (!body.isShip)
            continue;
        const Ogre::Vector3 offset = body.position - own.position;
        const float distance = offset.length();
        // Two ships at the very same point give no direction to part in.
        if (distance == 0.0f)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // With a reach of 50, a ship 20 away pushes by 20 * 30 / 50 = 12. The push is strongest at
        // half the reach, 12.5 here, and fades to nothing at its edge, so the drift ends without a
        // jerk.
        if (reach > distance)
            push -= offset * (reach - distance) / reach;
    }
    if (push == Ogre::Vector3::ZERO)
        return;
    const float maxSpeed = world->GetMaxSpeed(ship);
    const float speed = world->GetSpeed(ship);
    // Slow ships drift less, but never below a fifth, so standing ships part as well. A maximum
    // speed of zero counts as standing still and avoids the division.
    const float pace = MathUtil::Clamp(maxSpeed > 0.0f ? speed / maxSpeed : 0.0f, 0.2f, 1.0f);
    // The push acts as a speed: 12 at a pace of 0.5 over 0.1 seconds moves the ship by 0.6.
    world->MoveTo(ship, own.position + push * dt * pace);
}

void FlightSystem::Roll(Mobile* pilot, float dt)
{
    if (Mobile* ship = GetShip(pilot))
        FlightWorld::Get()->ApplyControlSmoothed(ship, FlightCommand_Clockwise, 1.0f, dt);
}

// The destination's position becomes the goal, so a null one has to be turned away before its pose
// is read.
bool FlightSystem::AvoidLargeObstacleToward(Mobile* pilot, float dt, Mobile* destination)
{
    if (!destination)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return AvoidLargeObstacle(pilot, dt, FlightWorld::Get()->GetPose(destination).position, destination);
}
