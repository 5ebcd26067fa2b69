/*
 * Keeps a bomb wound up by requesting the weapon's attack action on each run, and lets go by
 * withdrawing that request once the throw is acceptable. PrepareWindUp supplies the target and
 * weapon first, or the result to return when there is no target. Facing, distance and line of fire
 * then decide whether to hold.
 */
#include "ai/TaskThrowBomb.h"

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

int TaskThrowBomb::Run(Mobile* person, float dt)
{
    TacticData* data = DataOf(person);
    if (!data)
        return TaskResult_Failed;
    TacticWeapon weapon;
    int result = TaskResult_Ongoing;
    Mobile* target = PrepareWindUp(person, *data, dt, weapon, result);
    if (!target)
        return result;
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    const Ogre::Vector3 at = people.GetPosition(target);
    bool hold = true;
    // A cosine of 0.9 is about 26 degrees; further off than that, he holds on.
    if (FacingCosine(person, at) >= 0.9f)
    {
        const DistanceBand band = TacticSystem::Get()->GetDistanceBand(person, target, nullptr);
        if (band == DistanceBand_TooClose || band == DistanceBand_TooFar)
        {
            if (!LookForAnotherTarget(person, *data))
                return TaskResult_Failed;
        }
        else
        {
            const Ogre::Vector3 origin = world.GetBulletOrigin(person, false);
            Ogre::Vector3 hit = at;
            const int line = world.TestLineOfFire(origin, target, person, &hit);
            // Results 1 and 6 pass at any distance. With another result, a hit 12 from the origin
            // keeps the hold, while one 20 away allows the throw.
            if (line != 1 && line != 6 && origin.distance(hit) <= 15.0f)
            {
                if (!LookForAnotherTarget(person, *data))
                    return TaskResult_Failed;
            }
            else
                hold = false;
        }
    }
    // A clear throw still needs the action to be current, so the wind-up is requested first and
    // withdrawn on a later run.
    if (world.IsActionCurrent(person, weapon.attackAction) && !hold)
    {
        people.WithdrawAction(person, weapon.attackAction);
    }
    else
        people.RequestAction(person, weapon.attackAction);
    return TaskResult_Ongoing;
}
