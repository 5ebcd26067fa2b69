#pragma once
#include <cmath>

#include <OgreVector.h>

#include "core/XML.h"

class Mobile;

// The angle in degrees of the point (x, y) from the x axis, as atan2: the
// heading of a local offset is AngleDegrees(x, -z), its pitch
// AngleDegrees(y, -z).
inline float AngleDegrees(float y, float x)
{
    return std::atan2(y, x) * 180.0f / static_cast<float>(M_PI);
}

// What a shot toward a target met first (saved by these names).
enum LineOfFireResult
{
    LineOfFire_None = 0,
    LineOfFire_HitTarget,
    LineOfFire_HitTerrain,
    LineOfFire_HitObstacle,
    LineOfFire_HitFriend,
    LineOfFire_HitFoe,
    LineOfFire_HitNothing,
};
extern const char* const LineOfFireResultName[];

// How far a target is against the reach of the ship's beam.
enum RangeCategory
{
    Range_None = 0,
    Range_OutOfRange,
    Range_TooFar,
    Range_Far,
    Range_Medium,
    Range_Close,
    Range_TooClose,
};
extern const char* const RangeCategoryName[];

// One target of a pilot and where it is seen from the pilot's ship: its
// offset and velocity in the ship's frame (forward -Z, right +X, up +Y), its
// radius, the heading and pitch to it, now and led by a time, its range
// against the ship's beam and whether a shot would reach it. Each is worked
// out at most once per game time; only a new target forces a new look.
class TargetQuery : public XML
{
public:
    explicit TargetQuery(Mobile* owner) : m_owner(owner) {}

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    // A new target (another MID) starts its tracking now; the same one
    // keeps it.
    void SetTarget(MID target);
    void Clear();
    bool HasTarget() const { return m_targetMID != 0; }
    MID GetTargetMID() const { return m_targetMID; }
    float GetTimeTargetAcquired() const { return m_timeTargetAcquired; }
    // The target in the current scene; null without one.
    Mobile* GetTarget() const;
    // Whether the target is there and neither exploded nor on its way out;
    // a target that is not is forgotten.
    bool HasValidTarget();
    // Works out the target's place from the ship, once per game time unless
    // forced. A target that left the scene is forgotten.
    void Update(bool force);
    // Whether a shot from the owner would hit the target first.
    bool UpdateLineOfSight();
    int GetLineOfFireResult() const { return m_losResult; }

    const Ogre::Vector3& GetTargetOffset();
    const Ogre::Vector3& GetTargetVelocityLocal();
    bool IsTargetInFront();
    // Whether the ship is in front of the target.
    bool IsInFrontOfTarget();
    float GetDistanceToSurface();
    RangeCategory GetRangeCategory();
    // Degrees to the target: heading (right positive) and pitch (up
    // positive), both measured against the forward axis.
    float GetHeadingAngle();
    float GetPitchAngle();
    // The same toward where the target will be after the seconds.
    float GetPredictedHeadingAngle(float seconds);
    float GetPredictedPitchAngle(float seconds);

private:
    void UpdateAngles();
    void UpdatePredictedAngles(float seconds);
    Mobile* GetOwnerShip() const;

    Mobile* m_owner;
    MID m_targetMID = 0;
    float m_timeTargetAcquired = -1.0f;
    float m_timeUpdate = -1.0f;
    Ogre::Vector3 m_targetOffset = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_targetDirLocal = Ogre::Vector3::ZERO;
    float m_targetRadius = 0.0f;
    int m_losResult = LineOfFire_None;
    float m_timeLastLosUpdate = -1.0f;
    float m_headingAngle = 0.0f;
    float m_pitchAngle = 0.0f;
    float m_timeUpdateAngle = -1.0f;
    float m_predictedHeading = 0.0f;
    float m_predictedPitch = 0.0f;
    float m_timePredictedUpdate = -1.0f;
};
