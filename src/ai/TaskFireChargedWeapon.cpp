/*
 * Holds the attack of a charging gun until it is full, then fires by leaving the request out of a
 * run. PrepareWindUp supplies the target and weapon, or the result to end with. While the charge,
 * aim, distance or line of fire is not right, Run keeps requesting the attack and
 * StepTowardClearFire walks the person toward the spot kept in TacticData.
 */
#include "ai/TaskFireChargedWeapon.h"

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

// Single steps toward the clear-fire position in the person's own frame.
void StepTowardClearFire(Mobile* person, TacticData& data)
{
    // The zero vector stands for "no position set", which is why arrival writes it back below.
    if (data.m_clearFirePosition == Ogre::Vector3::ZERO)
        return;
    const ActivityWorld& people = *ActivityWorld::Get();
    const Ogre::Vector3 own = people.GetPosition(person);
    if (own.distance(data.m_clearFirePosition) < 0.5f)
    {
        data.m_clearFirePosition = Ogre::Vector3::ZERO;
        return;
    }
    // The inverse orientation turns the world offset into the person's own axes, +x right and +z
    // behind: an offset of (2, 0, -3) strafes right and walks forward.
    const Ogre::Vector3 local = people.GetOrientation(person).Inverse() * (data.m_clearFirePosition - own);
    if (local.x > 0.1f)
        people.RequestAction(person, kStrafeRight);
    else if (local.x < -0.1f)
        people.RequestAction(person, kStrafeLeft);
    if (local.z > 0.1f)
        people.RequestAction(person, kWalkBackward);
    else if (local.z < -0.1f)
        people.RequestAction(person, kWalk);
}
}

int TaskFireChargedWeapon::Run(Mobile* person, float dt)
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
    // A cosine of 0.9 lets the aim be off by about 25 degrees.
    if (world.GetActionCharge(person, weapon.attackAction) >= 1.0f && FacingCosine(person, at) >= 0.9f)
    {
        const DistanceBand band = TacticSystem::Get()->GetDistanceBand(person, target, nullptr);
        bool release = false;
        if (band != DistanceBand_TooClose && band != DistanceBand_TooFar)
        {
            const Ogre::Vector3 origin = world.GetBulletOrigin(person, true);
            Ogre::Vector3 hit = at;
            // Results other than 1, 4 and 6 are settled by distance: a hit 40 from the muzzle with
            // the target at 50 differs by 10, within 15, so the shot goes.
            const int line = world.TestLineOfFire(origin, target, person, &hit);
            if (line == 1 || line == 6)
                release = true;
            else if (line != 4)
                release = std::fabs(origin.distance(hit) - origin.distance(at)) <= 15.0f;
        }
        if (release)
        {
            // Without the request the charged shot goes (the shot counts
            // itself when it is a rocket).
            return TaskResult_Ongoing;
        }
        // A true answer falls through to the request below, so the full charge is held rather than
        // fired.
        if (!LookForAnotherTarget(person, *data))
            return TaskResult_Failed;
    }
    people.RequestAction(person, weapon.attackAction);
    StepTowardClearFire(person, *data);
    return TaskResult_Ongoing;
}
