/*
 * Follows one target by its MID and keeps its place as seen from the ship the owner flies. The
 * getters refresh the geometry through Update, which works once per time stamp unless forced; the
 * angles and the predicted angles have stamps of their own. Line of sight is tested when
 * UpdateLineOfSight is called, and the result stays until the next test, a new target or Clear. An
 * owner on foot can use the target and line of sight calls, but the geometry needs a ship.
 */
#include "ai/TargetQuery.h"

#include <cmath>

#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/PlayerControl.h"
#include "core/TimeSystem.h"

const char* const LineOfFireResultName[] = {"None",      "HitTarget", "HitTerrain", "HitObstacle",
                                            "HitFriend", "HitFoe",    "HitNothing", ""};

const char* const RangeCategoryName[] = {"none", "out of range", "too far", "far", "medium", "close", "too close", ""};

// One list serves loading and saving, so a field added here takes part in both. The predicted
// angles are not in it.
template <class Io>
void TargetQuery::Fields(Io& io)
{
    io.Mid("target_mid", m_targetMID, Omit(0));
    io.Field("time_target_acquired", m_timeTargetAcquired, Omit(-1.0f));
    io.Field("time_update", m_timeUpdate, Omit(-1.0f));
    io.Field("target_offset", m_targetOffset, Omit(Ogre::Vector3::ZERO));
    io.Field("target_dir_local", m_targetDirLocal, Omit(Ogre::Vector3::ZERO));
    io.Field("target_radius", m_targetRadius, Omit(0.0f));
    io.Enum("los_result", m_losResult, LineOfFireResultName, Omit(0));
    io.Field("time_last_los_update", m_timeLastLosUpdate, Omit(-1.0f));
    io.Field("deg_heading_angle_to_targ", m_headingAngle, Omit(0.0f));
    io.Field("deg_pitch_angle_to_targ", m_pitchAngle, Omit(0.0f));
    io.Field("time_update_angle", m_timeUpdateAngle, Omit(-1.0f));
}

void TargetQuery::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement TargetQuery::SaveXML(const std::string& name)
{
    return FieldWriter<TargetQuery>::Save(*this, name);
}

Mobile* TargetQuery::GetOwnerShip() const
{
    return FlightSystem::Get()->GetShipOfPilot(m_owner, true);
}

// Setting the same target again changes nothing, so the time of acquiring and the line of sight
// result survive repeated calls. With a ship, the target may be dropped again before this returns,
// as Update zeroes a MID it cannot find in the active scene.
void TargetQuery::SetTarget(MID target)
{
    if (target == m_targetMID)
        return;
    m_losResult = LineOfFire_None;
    m_timeLastLosUpdate = -1.0f;
    m_timeTargetAcquired = GameNow();
    // Must be set before Update, which reads it. That update is forced because one for the former
    // target may already have run at this time stamp.
    m_targetMID = target;
    // The geometry needs a ship: a person on foot only keeps the target.
    if (GetOwnerShip())
        Update(true);
}

void TargetQuery::Clear()
{
    m_targetMID = 0;
    m_timeTargetAcquired = -1.0f;
    m_losResult = LineOfFire_None;
    m_timeLastLosUpdate = -1.0f;
}

// A failed lookup gives null but keeps the MID; HasValidTarget and UpdateLineOfSight are the
// callers here that clear it.
Mobile* TargetQuery::GetTarget() const
{
    if (m_targetMID == 0)
        return nullptr;
    const FlightWorld* world = FlightWorld::Get();
    if (!world->HasCurrentScene())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return world->GetMobileInCurrentScene(m_targetMID);
}

// More than a test: a target that is gone, destroyed or about to be deleted is cleared on the way.
bool TargetQuery::HasValidTarget()
{
    if (m_targetMID == 0)
        return false;
    if (Mobile* target = GetTarget())
    {
        const FlightBody body = FlightWorld::Get()->GetBody(target);
        if (!body.destroyed && !body.deleteQueued)
            return true;
    }
    Clear();
    return false;
}

// Without a target this returns at once and the geometry keeps its last values, so callers of the
// getters should make sure of a target first.
void TargetQuery::Update(bool force)
{
    if (m_targetMID == 0)
        return;
    const float now = GameNow();
    if (!force && m_timeUpdate == now)
        return;
    m_timeUpdate = now;
    Mobile* ship = GetOwnerShip();
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const FlightWorld* world = FlightWorld::Get();
    Mobile* target = world->GetMobileInActiveScene(m_targetMID);
    if (!target)
    {
        m_targetMID = 0;
        return;
    }
    const FlightBody targetBody = world->GetBody(target);
    if (targetBody.deleteQueued)
    {
        m_targetMID = 0;
        return;
    }
    const FlightBody shipBody = world->GetBody(ship);
    // The inverse turns world vectors into the ship's frame, where ahead is negative z. For an
    // unturned ship at the origin, a target at (30, 0, -40) has just that offset.
    const Ogre::Quaternion toLocal = shipBody.orientation.Inverse();
    m_targetOffset = toLocal * (targetBody.position - shipBody.position);
    // Holds a velocity despite its name: the target's nose direction times its speed. The ship's
    // own motion is not subtracted.
    m_targetDirLocal = toLocal * (targetBody.orientation * Ogre::Vector3::NEGATIVE_UNIT_Z) * targetBody.speed;
    m_targetRadius = targetBody.Reach();
}

// Needs a target to be set. Only a shot that meets the target itself counts as true; m_losResult
// tells what was met otherwise.
bool TargetQuery::UpdateLineOfSight()
{
    if (m_targetMID == 0)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Mobile* target = GetTarget();
    if (!target)
    {
        Clear();
        return false;
    }
    // A pilot shoots with his ship: the shot leaves from it, as he has no
    // body of his own out there. A person on foot shoots himself.
    Mobile* ship = FlightSystem::Get()->GetShipOfPilot(m_owner, true);
    m_losResult = FlightWorld::Get()->TestLineOfFire(ship ? ship : m_owner, target);
    m_timeLastLosUpdate = GameNow();
    return m_losResult == LineOfFire_HitTarget;
}

const Ogre::Vector3& TargetQuery::GetTargetOffset()
{
    Update(false);
    return m_targetOffset;
}

const Ogre::Vector3& TargetQuery::GetTargetVelocityLocal()
{
    Update(false);
    return m_targetDirLocal;
}

bool TargetQuery::IsTargetInFront()
{
    Update(false);
    return m_targetOffset.z < 0.0f;
}

// The reverse of IsTargetInFront: the ship's position is turned into the target's frame. It is
// worked out afresh from both bodies and does not use the stored offset.
bool TargetQuery::IsInFrontOfTarget()
{
    Mobile* ship = GetOwnerShip();
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Mobile* target = m_targetMID ? FlightWorld::Get()->GetMobileInActiveScene(m_targetMID) : nullptr;
    if (!target)
        return false;
    const FlightBody shipBody = FlightWorld::Get()->GetBody(ship);
    const FlightBody targetBody = FlightWorld::Get()->GetBody(target);
    return (targetBody.orientation.Inverse() * (shipBody.position - targetBody.position)).z < 0.0f;
}

// Negative once the ship is within the target's reach: an offset of length 10 and a radius of 15
// give -5.
float TargetQuery::GetDistanceToSurface()
{
    Update(false);
    return m_targetOffset.length() - m_targetRadius;
}

// Splits the beam range into thirds, measured to the target's surface. With a range of 300, above
// 300 is too far, above 200 far and above 100 medium.
RangeCategory TargetQuery::GetRangeCategory()
{
    Update(false);
    Mobile* ship = GetOwnerShip();
    float range = 0.0f;
    if (!ship || !FlightWorld::Get()->GetBeamRange(ship, range))
    {
        GAME_ASSERT_FAIL();
        return Range_None;
    }
    const float d = GetDistanceToSurface();
    if (d > range)
        return Range_TooFar;
    if (d > range * 2.0f / 3.0f)
        return Range_Far;
    if (d > range / 3.0f)
        return Range_Medium;
    const PilotData* pilot = FlightWorld::Get()->GetPilotData(m_owner);
    const float separation = pilot ? pilot->GetSeparationRadius() : 0.0f;
    // The inner limit grows with the ship: radius 20 and separation 40 give 80, so 90 is close and
    // 70 too close. When this limit reaches a third of the range, close no longer occurs.
    if (d > FlightWorld::Get()->GetBody(ship).radius + 1.5f * separation)
        return Range_Close;
    return Range_TooClose;
}

void TargetQuery::UpdateAngles()
{
    const float now = GameNow();
    if (m_timeUpdateAngle == now)
        return;
    Update(false);
    // Both angles are taken against -z, the distance ahead. The offset (30, 0, -40) passes 30 and
    // 40 for the heading, 0 and 40 for the pitch.
    m_headingAngle = AngleDegrees(m_targetOffset.x, -m_targetOffset.z);
    m_pitchAngle = AngleDegrees(m_targetOffset.y, -m_targetOffset.z);
    m_timeUpdateAngle = now;
}

float TargetQuery::GetHeadingAngle()
{
    UpdateAngles();
    return m_headingAngle;
}

float TargetQuery::GetPitchAngle()
{
    UpdateAngles();
    return m_pitchAngle;
}

// Moves the target on in a straight line while the ship keeps its present place and orientation.
// An offset of (0, 0, -100) and a velocity of (20, 0, 0) become (40, 0, -100) after 2 s.
void TargetQuery::UpdatePredictedAngles(float seconds)
{
    const float now = GameNow();
    if (m_timePredictedUpdate == now)
        return;
    Update(false);
    Ogre::Vector3 offset = m_targetOffset + m_targetDirLocal * seconds;
    const PilotData* pilot = FlightWorld::Get()->GetPilotData(m_owner);
    const PlayerControl* control = PlayerControl::Get();
    if (pilot && pilot->HasTrait(PilotTrait_SharpShooter) && control && control->IsControlledMID(m_targetMID))
    {
        // A sharp shooter reads the player's flight, not just his heading.
        Mobile* ship = GetOwnerShip();
        if (!ship)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        const FlightBody shipBody = FlightWorld::Get()->GetBody(ship);
        // The prediction is a world position, so it needs the same shift and turn into the ship's
        // frame as the offset it replaces.
        offset = shipBody.orientation.Inverse() *
                 (FlightSystem::Get()->PredictPlayerShipPosition(seconds) - shipBody.position);
    }
    m_predictedHeading = AngleDegrees(offset.x, -offset.z);
    m_predictedPitch = AngleDegrees(offset.y, -offset.z);
    m_timePredictedUpdate = now;
}

float TargetQuery::GetPredictedHeadingAngle(float seconds)
{
    UpdatePredictedAngles(seconds);
    return m_predictedHeading;
}

float TargetQuery::GetPredictedPitchAngle(float seconds)
{
    UpdatePredictedAngles(seconds);
    return m_predictedPitch;
}
