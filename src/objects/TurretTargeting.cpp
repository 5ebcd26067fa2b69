/*
 * Holds the random parts of turret shooting: the spread of a shot and the weighted choice of a
 * target.
 */
#include "objects/TurretTargeting.h"

#include <OgreMath.h>

#include "core/LogSystem.h"
#include "core/MathUtil.h"

Ogre::Vector3 DeviateShot(const Ogre::Vector3& direction, float maxDegrees, const Ogre::Vector3& up)
{
    // Ogre turns by exactly the angle given and randomises only the direction, so the angle is
    // drawn first.
    return direction.randomDeviant(Ogre::Degree(MathUtil::RangeRandom(0.0f, maxDegrees)), up);
}

MID DrawWeightedTarget(const WeightedTargets& candidates)
{
    int sum = 0;
    for (const auto& candidate : candidates)
        sum += candidate.second;
    // Weights 1, 0 and 3 sum to 4: r = 1 picks the first candidate, r = 2 to 4 the third.
    const int r = sum <= 1 ? 1 : MathUtil::Rand() % sum + 1;
    int running = 0;
    for (const auto& candidate : candidates)
    {
        running += candidate.second;
        if (candidate.second > 0 && running >= r)
            return candidate.first;
    }
    return 0;
}

bool ChooseTarget(const WeightedTargets& candidates, float now, MID& target, float& acquired)
{
    // Cleared first, so each failure leaves no target; the time is written only on success.
    target = 0;
    if (candidates.empty())
        return false;
    target = DrawWeightedTarget(candidates);
    if (target == 0)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    acquired = now;
    return true;
}
