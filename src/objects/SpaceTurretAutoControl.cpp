/*
 * Drives one turret's gun from repeated Update calls: pick a target, check the burst allowance,
 * check the line of fire, then shoot. Each stage can end the pass, and the costlier answers are
 * kept in members with their own timestamps, so most passes only reread them. The force ratio of
 * the fight feeds two stages, raising the burst limit and tightening the lead when the mounting
 * side is weaker. The target is stored as an ID and looked up again at each use, so a ship that
 * has left the scene shows up as null instead of a stale pointer.
 */
#include "objects/SpaceTurretAutoControl.h"

#include <algorithm>

#include <OgreMath.h>

#include "ai/FlightSystem.h"
#include "combat/DamageRecord.h"
#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/PlayerControl.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/SpaceTurret.h"
#include "objects/TurretTargeting.h"
#include "physics/PhysicsSystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "world/Scene.h"
#include "world/Station.h"

namespace
{
constexpr float kTargetCheckSeconds = 1.0f;
constexpr float kKeepTargetSeconds = 3.0f;
constexpr float kLineCheckSeconds = 1.0f;
// Damage to the mounting ship counts for this long, and every 10 points
// of it add one to a ship's weight.
constexpr float kDamageWindow = 20.0f;
constexpr float kDamagePerWeight = 10.0f;
// Lead jitter handed to LeadPoint at even odds or better; Fire scales it down to half of this,
// 0.35, for an outnumbered side.
constexpr float kLeadJitter = 0.7f;

}

SpaceTurretAutoControl::SpaceTurretAutoControl(SpaceTurret* turret) : m_turret(turret)
{
    GAME_ASSERT(turret);
    UpdateDistanceThresholds();
}

// GetTargetWeight reads these stored bands, while UpdateTarget asks the weapon for its range
// afresh. After a change of weapon stats this has to run again, or the weights keep following the
// old bands. With speed 400 and range 1000 the bands end at 100, 250, 500 and 750.
void SpaceTurretAutoControl::UpdateDistanceThresholds()
{
    if (!m_turret)
        return;
    const WeaponStats& weapon = m_turret->GetWeaponStats();
    m_tooClose = 0.25f * weapon.m_speed;
    m_quarterRange = 0.25f * weapon.GetRange();
    m_halfRange = 0.5f * weapon.GetRange();
    m_threeQuarterRange = 0.75f * weapon.GetRange();
}

void SpaceTurretAutoControl::Update()
{
    if (!m_turret || !m_turret->GetScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The order matters: the burst test is plain arithmetic and comes before the line test, which
    // may cost a physics query. A burst window therefore turns over only while there is a target.
    if (!UpdateTarget() || m_target == 0 || IsBurstSpent())
        return;
    const int line = UpdateLineOfFire();
    // Another hostile in the way is as good as the target itself. Any other answer holds fire but
    // keeps the target.
    if (line == DetectSystem::LineOfFire_TargetHit || line == DetectSystem::LineOfFire_HostileInTheWay)
        Fire();
}

Ship* SpaceTurretAutoControl::GetMountingShip() const
{
    return UniverseSystem::Get()->GetShipInActiveScene(m_turret->GetMountedToShip());
}

// Needs a turret that is in a scene, which Update checks first. Between checks it only reports
// whether a target is stored.
bool SpaceTurretAutoControl::UpdateTarget()
{
    const float now = GameNow();
    if (m_nextTargetCheck + kTargetCheckSeconds > now)
        return m_target != 0;
    // Despite its name this holds the time of the last check, set back by up to 0.2 seconds so
    // that turrets drift out of step. A check at 10.0 with a draw of 0.15 stores 9.85, and the
    // next one runs from 10.85 on.
    m_nextTargetCheck = now - MathUtil::RangeRandom(0.0f, 0.2f);

    Ship* ship = GetMountingShip();
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const float range = m_turret->GetWeaponStats().GetRange();
    const float squaredRange = range * range;
    // A fresh target is kept for its three seconds only while it still passes every test; one that
    // leaves range or slips behind a friend is replaced at this check.
    if (m_target != 0 && now < m_targetAcquired + kKeepTargetSeconds &&
        IsValidTarget(ship, UniverseSystem::Get()->GetMobileInActiveScene(m_target), squaredRange))
        return true;

    WeightedTargets candidates;
    for (const auto& entry : m_turret->GetScene()->GetMobiles())
    {
        if (!IsValidTarget(ship, entry.second, squaredRange))
            continue;
        const int weight = GetTargetWeight(entry.second, ship);
        GAME_ASSERT(weight >= 1);
        candidates.emplace_back(entry.first, weight);
    }
    return ChooseTarget(candidates, now, m_target, m_targetAcquired);
}

int SpaceTurretAutoControl::TestLineOfFire(Ship* mountingShip, Mobile* target) const
{
    const bool leaveOutShip = m_turret->IgnoresShipPhysicsForLineOfFire() && mountingShip;
    // The mask is changed on the shared physics state, so it must be put back below on every path.
    // Do not return between the two calls, or the mounting ship stays masked out for everyone
    // else.
    if (leaveOutShip)
        PhysicsSystem::Get()->SetMobileGroupsMask(mountingShip, false);
    // A battleship's turret has no actor of its own, so nothing of it can
    // stand in its line of fire.
    Mobile* leaveOut = m_turret->Body().GetActor() ? m_turret : nullptr;
    const int answer =
        DetectSystem::Get()->TestLineOfFire(m_turret->GetFirePosition(), target, m_turret->GetFaction(), leaveOut);
    if (leaveOutShip)
        PhysicsSystem::Get()->SetMobileGroupsMask(mountingShip, true);
    return answer;
}

// The tests run from cheap to costly, with the line-of-fire query last, because UpdateTarget calls
// this for every mobile in the scene. A neutral turret has no valid targets.
bool SpaceTurretAutoControl::IsValidTarget(Ship* mountingShip, Mobile* candidate, float squaredRange) const
{
    if (!candidate || !candidate->IsMobileType(MobileType_Ship))
        return false;
    const int faction = m_turret->GetFaction();
    if (faction == Faction_Neutral ||
        FactionSystem::Get()->GetRelation(candidate->GetFaction(), faction) != Relation_Hostile)
        return false;
    const Ogre::Vector3 offset = candidate->GetPosition() - m_turret->GetPosition();
    if (offset.squaredLength() > squaredRange)
        return false;
    if (m_turret->HasMaxFireAngle())
    {
        // The fire axis is in the turret's own frame, so the world offset is turned into that
        // frame before the angle is measured.
        const Ogre::Vector3 local = m_turret->GetOrientation().Inverse() * offset;
        if (m_turret->GetFireAxis().angleBetween(local).valueDegrees() > m_turret->GetMaxFireAngle())
            return false;
    }
    // Only a friend in the way rules a ship out here. One hidden behind something else can still
    // be chosen, and Update then holds fire.
    return TestLineOfFire(mountingShip, candidate) != DetectSystem::LineOfFire_FriendlyInTheWay;
}

// The weight is 1 plus a distance bonus plus the damage bonus, so a valid candidate gets at least
// 2. With bands at 100, 250, 500 and 750, a ship at 300 gets 1 + 4 = 5; if it did 35 damage to the
// mounting ship lately, the cast drops the half and it gets 8.
int SpaceTurretAutoControl::GetTargetWeight(Mobile* candidate, Ship* mountingShip) const
{
    if (!candidate || !mountingShip)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const float squared = candidate->GetPosition().squaredDistance(m_turret->GetPosition());
    int weight = 1;
    // Tested first, so a very near ship does not get the high quarter-range bonus. If the weapon's
    // range is no greater than its speed, this band swallows the quarter band whole.
    if (squared < m_tooClose * m_tooClose)
        weight += 1;
    else if (squared < m_quarterRange * m_quarterRange)
        weight += 8;
    else if (squared < m_halfRange * m_halfRange)
        weight += 4;
    else if (squared < m_threeQuarterRange * m_threeQuarterRange)
        weight += 2;
    else
        weight += 1;
    if (const HealthData* health = mountingShip->GetHealthData())
        weight += static_cast<int>(health->GetDamageRecord().GetDamageBy(candidate->GetMID(), kDamageWindow) /
                                   kDamagePerWeight);
    return weight;
}

int SpaceTurretAutoControl::GetBurstLimit(float forceRatio, bool powerResearched)
{
    const float multiplier = powerResearched ? 8.0f : 4.0f;
    // Adding 0.5 before the cast rounds to the nearest shot. A ratio of 0.7 gives 1.3 * 4 = 5.2,
    // so 5 shots, or 10.4 and so 10 with the power tech. The limits run from 4 to 8, or from 8 to
    // 16.
    return static_cast<int>(GetBurstFactor(forceRatio) * multiplier + 0.5f);
}

bool SpaceTurretAutoControl::IsBurstSpent()
{
    const bool powered = CommandSystem::Get()->IsTechUnlocked(TechType_SpaceTurretPower);
    const int limit = GetBurstLimit(GetForceRatio(), powered);
    const float now = GameNow();
    // A window ends by time alone. A turret that uses up its shots early stays silent until the 3
    // to 5 seconds have passed. The starting values of -1 make the first call open a window.
    if (m_burstStart + m_burstLength < now)
    {
        m_burstStart = now;
        m_burstShots = 0;
        m_burstLength = MathUtil::RangeRandom(3.0f, 5.0f);
    }
    return m_burstShots >= limit;
}

int SpaceTurretAutoControl::UpdateLineOfFire()
{
    const float now = GameNow();
    if (m_nextLineCheck + kLineCheckSeconds > now)
        return m_lineOfFire;
    // Stamped before the look-ups, so a failed one also waits a full second before the next try.
    m_nextLineCheck = now;
    Mobile* target = UniverseSystem::Get()->GetMobileInActiveScene(m_target);
    if (!target)
    {
        m_lineOfFire = DetectSystem::LineOfFire_NothingHit;
        return m_lineOfFire;
    }
    // Stays null when the turret does not ask to leave its ship out, and TestLineOfFire then masks
    // nothing.
    Ship* ship = nullptr;
    if (m_turret->IgnoresShipPhysicsForLineOfFire())
    {
        ship = GetMountingShip();
        if (!ship)
        {
            GAME_ASSERT_FAIL();
            return m_lineOfFire;
        }
    }
    m_lineOfFire = TestLineOfFire(ship, target);
    return m_lineOfFire;
}

void SpaceTurretAutoControl::Fire()
{
    const float now = GameNow();
    if (now < m_turret->GetTimeLastFire() + m_turret->GetWeaponStats().GetFireDelay())
        return;
    Mobile* target = UniverseSystem::Get()->GetMobileInActiveScene(m_target);
    if (!target)
    {
        // Clearing the ID makes UpdateTarget report no target until its next check draws a new
        // one.
        m_target = 0;
        return;
    }
    // A ratio of 0.6 gives a jitter of 0.7 * 0.6 = 0.42.
    const Ogre::Vector3 aim = m_turret->LeadPoint(*target, kLeadJitter * GetLeadJitterFactor(GetForceRatio()));
    m_burstShots += m_turret->FireAt(target, aim);
}

float SpaceTurretAutoControl::GetForceRatio()
{
    const float now = GameNow();
    if (now < m_nextForceRatio)
        return m_forceRatio;
    // The next fetch is scheduled before anything can fail. A failure returns 1, even odds, for
    // this call without storing it, and later calls get the last stored ratio until the time is
    // up.
    m_nextForceRatio = now + 4.0f + MathUtil::RangeRandom(0.0f, 1.0f);
    Ship* ship = GetMountingShip();
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    // A battleship's side is judged by its pilot; a station's by its
    // communications officer. A ship of another kind carries no turrets.
    Mobile* judge = nullptr;
    if (ship->IsBattleship())
    {
        judge = FlightSystem::Get()->GetPilotOfShip(ship, true);
        if (!judge)
        {
            GAME_ASSERT_FAIL();
            return 1.0f;
        }
    }
    else if (ship->IsStation())
    {
        const Station* station = UniverseSystem::Get()->GetShipStation(ship->GetMID(), false);
        if (!station)
            return 1.0f;  // reported by the look-up
        judge = station->GetPerson(station->GetCommunicationsOfficer());
        if (!judge)
        {
            GAME_ASSERT_FAIL();
            return 1.0f;
        }
    }
    else
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    m_forceRatio = FlightSystem::Get()->GetBattleOdds(ship, judge);
    return m_forceRatio;
}

float SpaceTurretAutoControl::GetLeadJitterFactor(float forceRatio)
{
    // The factor follows the ratio between 0.5 and 1: 0.6 stays 0.6, while 0.2 is raised to 0.5.
    return forceRatio >= 1.0f ? 1.0f : std::max(forceRatio, 0.5f);
}

float SpaceTurretAutoControl::GetBurstFactor(float forceRatio)
{
    // Grows as the ratio falls: 0.6 gives 1.4, and 0 gives the full 2.
    return forceRatio >= 1.0f ? 1.0f : std::min(1.0f + (1.0f - forceRatio), 2.0f);
}
