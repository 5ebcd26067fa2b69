/*
 * Turns the person towards the player each tick and, once the player is too near, requests a walk
 * backward if the way behind is free. That request, or having no player, completes the task.
 */
#include "ai/TaskWatchSummonFight.h"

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

int TaskWatchSummonFight::Run(Mobile* person, float dt)
{
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    if (!DataOf(person))
        return TaskResult_Failed;
    Mobile* player = people.GetPlayerPerson();
    if (!player)
        return TaskResult_Complete;
    if (!world.IsPerson(player))
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Complete;
    }
    const Ogre::Vector3 at = people.GetPosition(player);
    TurnTowards(person, at, dt, true);
    // Two limits stop dithering at the edge: at distance 24 a standing person stays put, while one
    // already walking backward goes on.
    const float keepAway = world.IsActionCurrent(person, kWalkBackward) ? 26.0f : 22.0f;
    const Ogre::Vector3 own = people.GetPosition(person);
    if (own.distance(at) > keepAway)
        return TaskResult_Ongoing;
    const Ogre::Vector3 behind = own + people.GetOrientation(person) * Ogre::Vector3(0.0f, 0.0f, 10.0f);
    if (PathSystem::Get()->IsStraightPathWalkable(behind, own, person, false))
    {
        people.RequestAction(person, kWalkBackward);
        return TaskResult_Complete;
    }
    // Far enough, or blocked behind: the next tick measures again.
    return TaskResult_Ongoing;
}
