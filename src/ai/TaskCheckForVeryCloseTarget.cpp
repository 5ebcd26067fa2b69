/*
 * Looks through the mobiles in the person's trigger for a hostile better placed than his present
 * target, then reacts as his tactic data says. A turret wins over anything else; otherwise the one
 * nearest to his facing is the candidate. It must beat the present target on angle or distance
 * before the reaction swaps targets or fails the task. Complete means there was nothing to react
 * to, Ongoing that a candidate stood out, whether or not it was taken.
 */
#include "ai/TaskCheckForVeryCloseTarget.h"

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

using namespace tactic;

namespace
{
// Degrees between the person's facing and the way to the point, flat.
float FlatAngleTo(Mobile* person, const Ogre::Vector3& point)
{
    const ActivityWorld& people = *ActivityWorld::Get();
    Ogre::Vector3 facing = people.GetOrientation(person) * Ogre::Vector3::NEGATIVE_UNIT_Z;
    Ogre::Vector3 way = point - people.GetPosition(person);
    facing.y = 0.0f;
    way.y = 0.0f;
    // A point straight above or below leaves no flat direction to measure an angle with, so it
    // counts as dead ahead.
    if (facing.isZeroLength() || way.isZeroLength())
        return 0.0f;
    return facing.angleBetween(way).valueDegrees();
}
}

int TaskCheckForVeryCloseTarget::Run(Mobile* person, float)
{
    TacticData* data = DataOf(person);
    if (!data)
        return TaskResult_Failed;
    const int reaction = data->m_closeTargetReactionType;
    if (reaction == CloseTargetReaction_None)
        return TaskResult_Complete;
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    Mobile* candidate = nullptr;
    float candidateAngle = 0.0f;
    bool turret = false;
    for (MID near : world.GetTriggerMobiles(person))
    {
        Mobile* other = people.GetMobileInSceneOf(person, near);
        if (!other)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (other == person || world.IsGone(other) || !FlightWorld::Get()->AreMobilesHostile(person, other) ||
            !world.GetHealth(other).canBeDamaged)
            continue;
        // The angle of 0 lets a turret pass the 45 degree tests below wherever it stands. Of
        // several turrets the last in the list is kept, and other kinds no longer replace it.
        if (world.GetMobileType(other) == kTurret)
        {
            candidate = other;
            candidateAngle = 0.0f;
            turret = true;
            continue;
        }
        const float angle = FlatAngleTo(person, people.GetPosition(other));
        if (!turret && (!candidate || angle < candidateAngle))
        {
            candidate = other;
            candidateAngle = angle;
        }
    }
    const MID current = TargetMIDOf(person);
    const MID candidateMID = candidate ? FlightWorld::Get()->GetBody(candidate).mid : 0;
    // When the best candidate is the present target itself, no second best is looked for.
    if (!candidate || candidateMID == current)
        return TaskResult_Complete;
    // The present target is kept unless the candidate is at least 15 degrees nearer to the facing
    // or at most half as far away. With the target at 40 degrees and 20 away, a candidate at 30
    // degrees and 12 away loses, as 45 > 40 and 24 > 20; at 10 away it wins, as 20 is not above
    // 20. Without a target to compare, the candidate passes.
    if (Mobile* target = TargetOf(person))
    {
        const Ogre::Vector3 own = people.GetPosition(person);
        const Ogre::Vector3 facing = people.GetOrientation(person) * Ogre::Vector3::NEGATIVE_UNIT_Z;
        const Ogre::Vector3 toTarget = people.GetPosition(target) - own;
        const float a = toTarget.isZeroLength() ? 0.0f : facing.angleBetween(toTarget).valueDegrees();
        const float targetDistance = toTarget.length();
        const float candidateDistance = own.distance(people.GetPosition(candidate));
        if (candidateAngle + 15.0f > a && 2.0f * candidateDistance > targetDistance)
            return TaskResult_Complete;
    }
    switch (reaction)
    {
    case CloseTargetReaction_AttackIfInFront:
        // From 45 degrees on the candidate is left alone, but the task keeps running.
        if (candidateAngle >= 45.0f)
            return TaskResult_Ongoing;
        [[fallthrough]];
    case CloseTargetReaction_Attack:
        SetCombatTarget(person, candidateMID, true);
        data->SetChooseTargetThrottle(3.0f);
        return TaskResult_Ongoing;
    case CloseTargetReaction_FailTaskIfInWay:
        // A running person does not swap: a candidate within 45 degrees fails the task with the
        // throttle at zero, one further to the side is ignored. Only a person who is not running
        // takes it as his target.
        if (world.IsActionCurrent(person, kRun))
        {
            if (candidateAngle < 45.0f)
            {
                data->SetChooseTargetThrottle(0.0f);
                return TaskResult_Failed;
            }
            return TaskResult_Ongoing;
        }
        SetCombatTarget(person, candidateMID, false);
        data->SetChooseTargetThrottle(3.0f);
        return TaskResult_Ongoing;
    default:
        GAME_ASSERT_FAIL();
        return TaskResult_Ongoing;
    }
}
