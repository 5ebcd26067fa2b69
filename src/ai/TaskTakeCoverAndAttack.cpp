/*
 * Runs a cycle of hiding, peeking and firing on times and positions kept in the person's tactic
 * data. Run first claims a cover point, then GoToCover brings the person behind it and stamps his
 * arrival. Once his stay is over and he has a target, he sidesteps out until the line of sight has
 * been clear long enough, and the fire task is run from here. The end of the burst resets the
 * arrival time, which sends him back behind cover. In these fields a time of -1 means not yet, and
 * a zero cover position means none.
 */
#include "ai/TaskTakeCoverAndAttack.h"

#include <algorithm>
#include <cmath>

#include "ai/ActivityWorld.h"
#include "ai/FlightWorld.h"
#include "ai/PathSystem.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "ai/TargetQuery.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "ai/TaskDirectory.h"

using namespace tactic;

namespace
{
constexpr float kCoverSearchRadius = 100.0f;
constexpr float kCoverHoldSeconds = 25.0f;
constexpr float kPeekSeconds = 0.4f;
constexpr float kPeekReach = 8.0f;

MID MidOf(Mobile* mobile)
{
    return FlightWorld::Get()->GetBody(mobile).mid;
}

// The flat unit direction toward the threats within 100; +X without any.
Ogre::Vector3 FlatThreat(Mobile* person)
{
    const ActivityWorld& people = *ActivityWorld::Get();
    Ogre::Vector3 threat =
        PathSystem::Get()->GetThreatDirection(FactionOf(person), people.GetPosition(person), 100.0f, person);
    threat.y = 0.0f;
    return threat.isZeroLength() ? Ogre::Vector3::UNIT_X : threat.normalisedCopy();
}

// Where to stand behind the cover: from the cover point, a step at a time
// away from the threat (at most 10), the first walkable place clear of
// static objects within the person's own size.
Ogre::Vector3 StandPoint(Mobile* person, const Ogre::Vector3& cover, const Ogre::Vector3& threat)
{
    const float reach = ActivityWorld::Get()->GetLengthPlusHalfWidth(person);
    const TacticWorld& world = *TacticWorld::Get();
    Ogre::Vector3 stand = cover;
    // The cover point itself is not tried, as the first step already moves 1 away from it. When
    // none of the ten places passes, the tenth is returned all the same.
    for (int step = 0; step < 10; ++step)
    {
        stand -= threat;
        if (world.CountStaticObjectsNear(stand, reach) == 0 && PathSystem::Get()->IsPositionWalkable(stand, person))
            break;
    }
    return stand;
}

void FaceThreat(Mobile* person, const Ogre::Vector3& threat, float dt)
{
    TurnTowards(person, ActivityWorld::Get()->GetPosition(person) + threat * 10.0f, dt, false);
}

// Back behind the cover, or around it to the sheltered side.
void GoToCover(Mobile* person, TacticData& data, float dt)
{
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    // No steps are requested during an attack, so moving to cover waits until it is over.
    if (world.IsAttacking(person))
        return;
    const Ogre::Vector3 threat = FlatThreat(person);
    const Ogre::Vector3 cover = data.m_coverPosition;
    const Ogre::Vector3 stand = StandPoint(person, cover, threat);
    const Ogre::Vector3 own = people.GetPosition(person);
    const float toStand = own.distance(stand);
    const float toCover = own.distance(cover);
    const float coverToStand = cover.distance(stand);
    // He is sheltered when nearer to the stand point than to the cover, or when he is between the
    // two. With the cover at 0 and the stand point at 3, someone at 1 has distances 2, 1 and 3 and
    // passes the second test; someone at -1, on the threat's side, has 4, 1 and 3 and fails both.
    const bool sheltered = toStand < toCover || (coverToStand > toStand && coverToStand > toCover);
    Ogre::Vector3 flat = stand - own;
    flat.y = 0.0f;
    const float r = flat.length();
    // A moving person goes on until within 0.4, while one at rest is left alone up to 0.8, so
    // small shifts do not set him walking again.
    const float tolerance = PathSystem::Get()->IsMoving(true, person) ? 0.4f : 0.8f;
    if (r < tolerance && sheltered)
    {
        FaceThreat(person, threat, dt);
        // Stamped on the first arrival only; stamping it on each run would keep restarting the
        // stay in cover.
        if (data.m_timeTookCover == -1.0f)
            data.m_timeTookCover = GameNow();
        const TacticWeapon weapon = world.GetSelectedWeapon(person);
        // Reloads below a third of the full load: with a maximum of 30, 9 rounds give 27 and
        // reload, 10 give 30 and do not.
        if (weapon.usesAmmo && weapon.ammo * 3 < weapon.maxAmmo && !world.IsReloading(person))
            world.RequestReload(person);
        return;
    }
    if (r < 5.0f && sheltered)
    {
        FaceThreat(person, threat, dt);
        const Ogre::Vector3 local = people.GetOrientation(person).Inverse() * (stand - own);
        // Ahead is -Z, so a positive z lies behind him. He backs or sidesteps into place while
        // still facing the threat, and offsets up to 0.1 are ignored.
        if (local.z > 0.1f)
            people.RequestAction(person, kWalkBackward);
        else if (local.z < -0.1f)
            people.RequestAction(person, kWalk);
        if (local.x > 0.1f)
            people.RequestAction(person, kStrafeRight);
        else if (local.x < -0.1f)
            people.RequestAction(person, kStrafeLeft);
        return;
    }
    Ogre::Vector3 goal = stand;
    if (!sheltered)
    {
        Ogre::Vector3 across = cover - own;
        across.y = 0.0f;
        across.normalise();
        // A quarter turn of the way to the cover gives a point beside it, so he walks around
        // rather than through. With a stand point 3 from the cover, the goal lies 3.6 to the side.
        goal = cover + Ogre::Vector3(across.z, 0.0f, -across.x) * coverToStand * 1.2f;
    }
    // Rounding can push the cosine just past 1, where acos has no valid result, hence the clamp.
    const float angle = std::acos(std::clamp(FacingCosine(person, goal), -1.0f, 1.0f)) * 180.0f / float(M_PI);
    const float far = own.distance(goal);
    // At 10 degrees off he runs if the goal is over 4 away and walks if nearer; at 20 he walks at
    // any distance; from 30 on no move is passed.
    const int move = angle < 15.0f && far > 4.0f ? kRun : angle < 30.0f ? kWalk : 0;
    PathSystem::Get()->MoveToPosition(goal, person, 0.0f, dt, move, kRun, 45.0f);
}
}

int TaskTakeCoverAndAttack::Run(Mobile* person, float dt)
{
    TacticData* data = DataOf(person);
    if (!data)
        return TaskResult_Failed;
    if (!data->m_correctWeaponEquipped)
        return TaskResult_Ongoing;
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    PathSystem& paths = *PathSystem::Get();
    const float now = GameNow();
    const MID self = MidOf(person);
    // The cover is given up after 25 seconds, but not in the middle of a burst. Its claim is
    // released before the position is cleared, since the release needs that position.
    if (data->m_timeChoseCover != -1.0f && now - data->m_timeChoseCover > kCoverHoldSeconds &&
        !world.IsFireBurstStarted(person))
    {
        if (data->m_coverPosition != Ogre::Vector3::ZERO)
            paths.ReleaseCover(self, data->m_coverPosition);
        data->m_coverPosition = Ogre::Vector3::ZERO;
        data->m_timeChoseCover = -1.0f;
    }
    if (data->m_coverPosition == Ogre::Vector3::ZERO)
    {
        const std::vector<Ogre::Vector3> candidates =
            paths.GetCoverCandidates(people.GetPosition(person), kCoverSearchRadius);
        Ogre::Vector3 best;
        // A failed search leaves the position at zero, so the next run searches again.
        if (candidates.empty() || !paths.PickBestCover(person, candidates, best))
            return TaskResult_Failed;
        data->m_coverPosition = best;
        data->m_timeChoseCover = now;
        data->m_timeTookCover = -1.0f;
        paths.ClaimCover(self, best);
        data->m_findTargetNearPos = best;
    }
    const float scale = TacticSystem::Get()->GetFireBurstScale(person);
    // A burst that was started but is no longer running is closed here, and the next stay of 1 to
    // 2.5 seconds is drawn.
    if (world.IsFireBurstStarted(person) && !world.IsInFireBurst(person, scale))
    {
        world.EndFireBurst(person);
        data->m_timeTookCover = -1.0f;
        data->m_strafeFromBehindCoverAction = 0;
        data->m_secStayInCover = MathUtil::RangeRandom(1.0f, 2.5f);
        data->m_timeAchievedTargetLos = -1.0f;
    }
    Mobile* target = TargetOf(person);
    if (data->m_timeTookCover == -1.0f || now - data->m_timeTookCover < data->m_secStayInCover || !target)
    {
        GoToCover(person, *data, dt);
        return TaskResult_Ongoing;
    }
    // Stamped at the first clear sight and not tested again during this peek.
    if (data->m_timeAchievedTargetLos == -1.0f)
    {
        TargetQuery* query = world.GetCombatTargetQuery(person);
        if (query && query->UpdateLineOfSight())
            data->m_timeAchievedTargetLos = now;
    }
    const Ogre::Vector3 at = people.GetPosition(target);
    TurnTowards(person, at, dt, false);
    const bool clearLongEnough =
        data->m_timeAchievedTargetLos != -1.0f && now - data->m_timeAchievedTargetLos >= kPeekSeconds;
    // Being 8 from the cover point also lets him fire, so a peek that never gains sight does not
    // sidestep forever.
    if (clearLongEnough || people.GetPosition(person).distance(data->m_coverPosition) >= kPeekReach)
    {
        if (Task* fire = TaskDirectory::Get()->GetTask(TaskType_Fire))
            fire->Run(person, dt);
    }
    else
    {
        // The side is drawn once per peek and then kept, or he would jitter left and right between
        // runs.
        if (data->m_strafeFromBehindCoverAction == 0)
            data->m_strafeFromBehindCoverAction = MathUtil::Rand() % 2 == 0 ? kStrafeRight : kStrafeLeft;
        people.RequestAction(person, data->m_strafeFromBehindCoverAction);
    }
    return TaskResult_Ongoing;
}
