/*
 * Decides each tick whether the person may shoot, and requests the attack action when the checks
 * pass. They run in order: right weapon, live target, burst timing, aim, distance and line of
 * fire. From the timing on, a failed check goes through HoldFire, which also ends a running burst.
 * The task returns ongoing whether he fires or holds, and fails only without tactic data or a
 * weapon.
 */
#include "ai/TaskFire.h"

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
// A hold of fire: its reason for the diagnostics, and the burst ends.
int HoldFire(Mobile* person, const char* why)
{
    Diagnose(person, why);
    const TacticWorld& world = *TacticWorld::Get();
    // Lost aim or a blocked shot thus cuts a burst short, and where bursts are used the fire delay
    // must pass before the next shot.
    if (world.IsFireBurstStarted(person))
        world.EndFireBurst(person);
    return TaskResult_Ongoing;
}
}

int TaskFire::Run(Mobile* person, float)
{
    TacticData* data = DataOf(person);
    if (!data)
        return TaskResult_Failed;
    if (!data->m_correctWeaponEquipped)
    {
        Diagnose(person, "Hold fire - incorrect weapon\n");
        return TaskResult_Ongoing;
    }
    if (TargetMIDOf(person) == 0)
    {
        // Only a missing target id clears the throttle; a target that is set but not live just
        // waits.
        data->ClearChooseTargetThrottle();
        return TaskResult_Ongoing;
    }
    Mobile* target = TargetOf(person);
    if (!IsLiveTarget(target))
        return TaskResult_Ongoing;
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    const TacticWeapon weapon = world.GetSelectedWeapon(person);
    if (!weapon.present)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    TacticSystem& tactics = *TacticSystem::Get();
    if (data->m_useFireBurst)
    {
        // A started burst must still be running, and without one the delay since the last must be
        // over; both are scaled per person.
        const bool started = world.IsFireBurstStarted(person);
        if ((started && !world.IsInFireBurst(person, tactics.GetFireBurstScale(person))) ||
            (!started && !world.IsFireDelayOver(person, tactics.GetFireDelayScale(person))))
            return HoldFire(person, "Hold fire - cool down\n");
    }
    // 0.984 is the cosine of about 10 degrees, the widest aiming error that still allows a shot.
    if (FacingCosine(person, people.GetPosition(target)) < 0.984f)
        return HoldFire(person, "Hold fire - not aimed\n");
    const DistanceBand band = tactics.GetDistanceBand(person, target, nullptr);
    if (band == DistanceBand_TooClose)
        return HoldFire(person, "Hold fire - too close\n");
    if (band == DistanceBand_TooFar)
        return HoldFire(person, "Hold fire - too far\n");
    // Far alone does not hold fire: it takes a person running as the target and a shooter who is
    // not already attacking.
    if (band == DistanceBand_Far && !world.IsAttacking(person) && world.IsPerson(target) &&
        world.IsActionCurrent(target, kRun))
        return HoldFire(person, "Hold fire - far\n");
    const Ogre::Vector3 origin = world.GetBulletOrigin(person, false);
    // Stored before it is judged, so the tactic data holds the result of a blocked shot too. Only
    // 2 and 4 hold fire here.
    data->m_lastLineOfFire = world.TestLineOfFire(origin, target, person, nullptr);
    if (data->m_lastLineOfFire == 2)
        return HoldFire(person, "Hold fire - terrain block\n");
    if (data->m_lastLineOfFire == 4)
        return HoldFire(person, "Hold fire - friendly\n");
    // A weapon that needs ammo and has none requests nothing and starts no burst, yet the task
    // stays ongoing.
    if (!weapon.usesAmmo || weapon.ammo > 0)
    {
        if (weapon.altAttackAction != 0)
        {
            if (!world.IsActionCurrent(person, weapon.attackAction) &&
                !world.IsActionCurrent(person, weapon.altAttackAction))
            {
                // The one that finished less recently; the alternate one
                // first and on a tie.
                const float main = people.GetFinishedActionTime(person, weapon.attackAction);
                const float alt = people.GetFinishedActionTime(person, weapon.altAttackAction);
                // The two attacks take turns: with main finished at 12.0 and alternate at 12.5,
                // main is requested; once main has finished at 13.0, the alternate is older and
                // goes next.
                people.RequestAction(person, main < alt ? weapon.attackAction : weapon.altAttackAction);
            }
        }
        else
            people.RequestAction(person, weapon.attackAction);
        if (!world.IsFireBurstStarted(person))
            world.StartFireBurst(person);
        Diagnose(person, "Firing!\n");
    }
    return TaskResult_Ongoing;
}
