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

namespace
{
// The way is not clear: another target with a clear line of fire, chosen
// at once; false when there is none.
bool LookForAnotherBombTarget(Mobile* person, TacticData& data)
{
    data.m_clearFirePosition = Ogre::Vector3::ZERO;
    data.m_clearFireMID = 0;
    const MID before = TargetMIDOf(person);
    Task* choose = TaskDirectory::Get()->GetTask(TaskType_ChooseTarget);
    if (!choose || choose->Run(person, 0.0f) == TaskResult_Failed)
        return false;
    Mobile* after = TargetOf(person);
    return after && TargetMIDOf(person) != before &&
           TacticWorld::Get()->TestLineOfFireFrom(person, after, nullptr) == 1;
}
}

int TaskThrowBomb::Run(Mobile* person, float dt)
{
    TacticData* data = DataOf(person);
    if (!data)
        return TaskResult_Failed;
    if (!data->m_correctWeaponEquipped)
        return TaskResult_Ongoing;
    if (TargetMIDOf(person) == 0)
    {
        data->ClearChooseTargetThrottle();
        return TaskResult_Ongoing;
    }
    Mobile* target = TargetOf(person);
    if (!IsLiveTarget(target))
        return TaskResult_Ongoing;
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    const Ogre::Vector3 at = people.GetPosition(target);
    TurnTowards(person, at, dt, false);
    const TacticWeapon weapon = world.GetSelectedWeapon(person);
    if (!weapon.present)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    bool hold = true;
    if (FacingCosine(person, at) >= 0.9f)
    {
        const DistanceBand band = TacticSystem::Get()->GetDistanceBand(person, target, nullptr);
        if (band == DistanceBand_TooClose || band == DistanceBand_TooFar)
        {
            if (!LookForAnotherBombTarget(person, *data))
                return TaskResult_Failed;
        }
        else
        {
            const Ogre::Vector3 origin = world.GetBulletOrigin(person, false);
            Ogre::Vector3 hit = at;
            const int line = world.TestLineOfFire(origin, target, person, &hit);
            if (line != 1 && line != 6 && origin.distance(hit) <= 15.0f)
            {
                if (!LookForAnotherBombTarget(person, *data))
                    return TaskResult_Failed;
            }
            else
                hold = false;
        }
    }
    if (world.IsActionCurrent(person, weapon.attackAction) && !hold)
    {
        people.WithdrawAction(person, weapon.attackAction);
        ++data->m_numRocketsFired;
        data->m_timeLastRocketFired = GameNow();
    }
    else
        people.RequestAction(person, weapon.attackAction);
    return TaskResult_Ongoing;
}
