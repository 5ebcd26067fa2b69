#include "ai/TaskSummon.h"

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
// The arena's summon points, by the creatures summoned so far, and the one
// used while the summoner or the player's mobile stands on the point. Each
// is over the home world's arena, whose floor lies 39 high: the summoned
// creature drops onto the floor from 1.8 above where it stands (from 1.5 at
// the one used instead).
const Ogre::Vector3 kSummonPoints[] = {
    {389.3f, 41.8f, 1766.8f},
    {498.4f, 41.8f, 1734.8f},
    {408.7f, 41.8f, 1827.7f},
    {483.5f, 41.8f, 1809.6f},
};
const Ogre::Vector3 kSummonFallback(434.8f, 41.5f, 1718.5f);
constexpr float kSummonClearRadius = 5.0f;
}

Ogre::Vector3 TaskSummon::GetSummonPoint(int summoned)
{
    return summoned >= 0 && summoned < 3 ? kSummonPoints[summoned] : kSummonPoints[3];
}

Ogre::Vector3 TaskSummon::GetFallbackSummonPoint()
{
    return kSummonFallback;
}

int TaskSummon::Run(Mobile* person, float dt)
{
    TacticData* data = DataOf(person);
    if (!data)
        return TaskResult_Failed;
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    if (world.IsActionCurrent(person, kSpecialAttack4))
        return TaskResult_Ongoing;
    const float finished = people.GetFinishedActionTime(person, kSpecialAttack4);
    if (finished != -1.0f)
    {
        GAME_ASSERT(GameNow() - finished >= 0.0f);
        if (GameNow() - finished < 1.0f)
            return TaskResult_Ongoing;
    }
    if (data->m_posSummon == Ogre::Vector3::ZERO)
    {
        const int count = data->m_numCreaturesSummoned;
        GAME_ASSERT(count >= 0 && count <= 3);
        const Ogre::Vector3 point = GetSummonPoint(count);
        data->m_posSummon = point;
        for (Mobile* near : people.QueryNearbyMobiles(point, kSummonClearRadius))
            if (near == person || people.IsPlayerControlled(near))
                data->m_posSummon = GetFallbackSummonPoint();
    }
    const Ogre::Quaternion quarter(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_Y);
    Ogre::Vector3 side = quarter * (data->m_posSummon - people.GetPosition(person));
    side.y = 0.0f;
    if (side.isZeroLength() ||
        FacingCosine(person, people.GetPosition(person) + side) >= std::cos(5.0f * float(M_PI) / 180.0f))
    {
        people.RequestAction(person, kSpecialAttack4);
        return TaskResult_Complete;
    }
    const Ogre::Vector3 local = people.GetOrientation(person).Inverse() * side;
    PathSystem::Get()->Steer(local, dt, true, person);
    return TaskResult_Ongoing;
}
