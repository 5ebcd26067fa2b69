/*
 * Runs a turret's choice of target, its aiming and its firing. Each update first settles the
 * target: between checks the old one stands, and at a check it is either kept or drawn anew from
 * the scene's mobiles. With a target the guns are steered and fire in the same update once both
 * axes are on it; without one the swivel sweeps. The target is held as an id and looked up in the
 * scene at each use, so one that has left the scene is found missing and forgotten.
 */
#include "objects/TurretAutoControl.h"

#include <cmath>

#include <OgreMath.h>

#include "combat/DetectSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "objects/Engine.h"
#include "objects/Turret.h"
#include "objects/TurretTargeting.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "world/Scene.h"

namespace
{
constexpr float kTargetCheckSeconds = 2.0f;
constexpr float kKeepTargetSeconds = 6.0f;
constexpr float kSwivelTolerance = 5.0f;
constexpr float kLiftTolerance = 5.0f;
constexpr float kNoLiftTolerance = 30.0f;
// Size and distance together give at most 4 + 4 = 8, so the last attacker, with at least 1 + 8 =
// 9, outweighs any other single candidate. It is still a draw, not a certainty.
constexpr int kAttackerWeight = 8;

float TanDegrees(float degrees)
{
    return std::tan(Ogre::Degree(degrees).valueRadians());
}
}

TurretAutoControl::TurretAutoControl(Turret* turret) : m_turret(turret)
{
    GAME_ASSERT(turret);
    UpdateDistanceThresholds();
}

// The bands are derived from m_range and start at zero, so this has to run again whenever the
// range changes. A range of 250 gives 62.5, 125 and 187.5.
void TurretAutoControl::UpdateDistanceThresholds()
{
    m_quarterRange = 0.25f * m_range;
    m_halfRange = 0.5f * m_range;
    m_threeQuarterRange = 0.75f * m_range;
}

void TurretAutoControl::Update(float dt)
{
    if (!m_turret || !m_turret->GetScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!UpdateTarget())
    {
        IdleSweep(dt);
        return;
    }
    if (Aim(dt))
        Fire();
}

Mobile* TurretAutoControl::FindTarget() const
{
    return m_target != 0 ? m_turret->GetScene()->GetMobile(m_target) : nullptr;
}

bool TurretAutoControl::UpdateTarget()
{
    const float now = GameNow();
    // Despite its name the field holds the time of the last check. Between checks only the id is
    // tested, so a target that has gone is noticed by Aim, not here.
    if (m_nextTargetCheck + kTargetCheckSeconds > now)
        return m_target != 0;
    // Setting the time back by up to 0.2 seconds makes the next check due after 1.8 to 2 seconds,
    // so turrets created together drift apart.
    m_nextTargetCheck = now - MathUtil::RangeRandom(0.0f, 0.2f);
    const float squaredRange = m_range * m_range;
    // A target that dies, leaves the range or gets a friend in the line of fire is given up at the
    // next check, before its six seconds are over. After them a new draw is made, which may pick
    // the same one again.
    if (m_target != 0 && now < m_targetAcquired + kKeepTargetSeconds && IsValidTarget(FindTarget(), squaredRange))
        return true;

    WeightedTargets candidates;
    for (const auto& entry : m_turret->GetScene()->GetMobiles())
        if (IsValidTarget(entry.second, squaredRange))
            candidates.emplace_back(entry.first, GetTargetWeight(entry.second));
    return ChooseTarget(candidates, now, m_target, m_targetAcquired);
}

// The cheap tests come first and the line of fire last. Null is allowed and fails, which covers a
// target that has left the scene. A neutral turret has no valid targets.
bool TurretAutoControl::IsValidTarget(Mobile* candidate, float squaredRange) const
{
    if (!candidate)
        return false;
    const int faction = m_turret->GetFaction();
    if (faction == Faction_Neutral ||
        FactionSystem::Get()->GetRelation(candidate->GetFaction(), faction) != Relation_Hostile)
        return false;
    if (candidate->GetPosition().squaredDistance(m_turret->GetPosition()) > squaredRange)
        return false;
    if (candidate->IsMobileType(MobileType_DropShip))
        return false;
    return DetectSystem::Get()->TestLineOfFire(m_turret->GetMuzzlePosition(), candidate, faction, nullptr) !=
           DetectSystem::LineOfFire_FriendlyInTheWay;
}

// Distances are compared squared to save the root. With a range of 250, a candidate of radius 3 at
// distance 100 gets 2 for size and 2 for lying between 62.5 and 125; as the last attacker it would
// have 12.
int TurretAutoControl::GetTargetWeight(Mobile* candidate) const
{
    if (!candidate)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const float radius = candidate->GetBoundingRadius();
    int weight = radius >= 6.0f ? 4 : radius >= 2.0f ? 2 : 1;
    const float squared = candidate->GetPosition().squaredDistance(m_turret->GetPosition());
    if (squared >= m_tooCloseSquared)
    {
        if (squared < m_quarterRange * m_quarterRange)
            weight += 4;
        else if (squared < m_halfRange * m_halfRange)
            weight += 2;
        else if (squared < m_threeQuarterRange * m_threeQuarterRange)
            weight += 1;
    }
    if (m_lastAttacker != 0 && candidate->GetMID() == m_lastAttacker)
        weight += kAttackerWeight;
    return weight;
}

bool TurretAutoControl::Aim(float dt)
{
    Mobile* target = FindTarget();
    if (!target)
    {
        // With the id cleared, the updates until the next check sweep instead of aiming.
        m_target = 0;
        return false;
    }
    const Ogre::Vector3 targetPosition = target->GetPosition();
    // The inverse rotation brings the offset into the swivel's own frame, where z points ahead and
    // x to the side Flight_Left turns to.
    const Ogre::Vector3 v = m_turret->GetSwivelOrientation().Inverse() * (targetPosition - m_turret->GetPosition());
    // Testing z first rules out targets behind and a division by zero. Five degrees have a tangent
    // of about 0.087, so at 100 units ahead the target may be some 8.7 units to the side.
    const bool swivelOn = v.z > 0.0f && std::fabs(v.x / v.z) < TanDegrees(kSwivelTolerance);
    if (!swivelOn)
        m_turret->Steer(dt, v.x > 0.0f ? Flight_Left : Flight_Right);

    const bool lift = m_turret->HasLift();
    const Ogre::Quaternion frame = lift ? m_turret->GetLiftOrientation() : m_turret->GetSwivelOrientation();
    const Ogre::Vector3 w = frame.Inverse() * (targetPosition - m_turret->GetBarrelPosition());
    // A turret that cannot tilt would hardly ever fire under the narrow limit, so 30 degrees are
    // accepted.
    const float tolerance = lift ? kLiftTolerance : kNoLiftTolerance;
    const bool heightOn = std::fabs(w.y) < TanDegrees(tolerance) * std::fabs(w.z);
    // With the target behind, the swivel has to come round first; until then the lift stays put.
    if (!heightOn && lift && w.z > 0.0f)
        m_turret->Steer(dt, w.y > 0.0f ? Flight_Up : Flight_Down);
    return swivelOn && heightOn;
}

void TurretAutoControl::Fire()
{
    Mobile* target = FindTarget();
    if (!target)
    {
        m_target = 0;
        return;
    }
    m_turret->Fire(target->GetPosition(), target);
}

// Rests of 2 to 6 seconds alternate with turns of 1 to 4 seconds, so two turns never follow each
// other without a pause. The direction is drawn anew for each turn.
void TurretAutoControl::IdleSweep(float dt)
{
    const float now = GameNow();
    if (m_nextSweepChange <= now)
    {
        if (m_sweep != Flight_None)
        {
            m_sweep = Flight_None;
            m_nextSweepChange = now + MathUtil::RangeRandom(2.0f, 6.0f);
        }
        else
        {
            m_sweep = MathUtil::Rand() % 2 == 1 ? Flight_Left : Flight_Right;
            m_nextSweepChange = now + MathUtil::RangeRandom(1.0f, 4.0f);
        }
    }
    if (m_sweep != Flight_None)
        m_turret->Steer(dt, m_sweep);
}
