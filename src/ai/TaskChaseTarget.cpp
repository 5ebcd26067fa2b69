/*
 * Moves a person so that his target ends up about midway between the tactic's close and far
 * distances. A blocked view is dealt with first, by following a path to the target; otherwise the
 * distance band decides between backing off, turning and following. What he is doing now settles
 * whether a move goes on, which keeps him from switching back and forth at the edge of a band.
 * Requests last for one think, so a branch that asks for nothing lets him stop.
 */
#include "ai/TaskChaseTarget.h"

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
#include "ai/PathData.h"

using namespace tactic;

namespace
{
int PathToTarget(Mobile* person, Mobile* target, float dt)
{
    return PathSystem::Get()->MoveToTarget(target, person, 0.0f, dt, kRun, kRun, 45.0f);
}

// Backs away unless something static stands right behind a person that
// does not move. Whether he moves is what he is doing now: every request
// was taken back at the start of the think.
void BackAway(Mobile* person)
{
    const TacticWorld& world = *TacticWorld::Get();
    bool moving = false;
    for (int action : {kWalk, kRun, kWalkBackward, kStrafeLeft, kStrafeRight})
        moving = moving || world.IsActionCurrent(person, action);
    if (!(IsStaticNear(person, 5.0f) && !moving))
        ActivityWorld::Get()->RequestAction(person, kWalkBackward);
}
}

int TaskChaseTarget::Run(Mobile* person, float dt)
{
    TacticData* data = DataOf(person);
    if (!data)
        return TaskResult_Failed;
    const TacticWorld& world = *TacticWorld::Get();
    const bool walking = world.IsActionCurrent(person, kWalk);
    const bool backing = world.IsActionCurrent(person, kWalkBackward);
    const bool running = world.IsActionCurrent(person, kRun);
    Mobile* target = TargetOf(person);
    if (!IsLiveTarget(target))
    {
        data->ClearChooseTargetThrottle();
        return TaskResult_Ongoing;
    }
    const Ogre::Vector3 at = ActivityWorld::Get()->GetPosition(target);
    const float now = GameNow();
    // A threshold of zero or less turns this view test off.
    if (data->m_percentDistObstacleThreshold > 0.0f)
    {
        // The line is tested about once a second at most; between tests the last share is reused
        // from the person's data.
        if (now > data->m_timeDistObstacleUpdated + 1.0f)
        {
            Ogre::Vector3 hit = at;
            const int line = world.TestLineOfFireFrom(person, target, &hit);
            const Ogre::Vector3 own = ActivityWorld::Get()->GetPosition(person);
            const float way = own.distance(at);
            // The share of the way that is clear. Meeting the target or nothing counts as 1;
            // something met 30 along a way of 40 gives 0.75, so a threshold of 0.8 sends him along
            // a path. A result of 0 leaves the old share, and a way of zero length gives 1 instead
            // of a division by zero.
            if (line == 1 || line == 6)
                data->m_percentDistObstacle = 1.0f;
            else if (line >= 2 && line <= 5)
                data->m_percentDistObstacle = way > 0.0f ? std::clamp(own.distance(hit) / way, 0.0f, 1.0f) : 1.0f;
            data->m_timeDistObstacleUpdated = now;
        }
        if (data->m_percentDistObstacle < data->m_percentDistObstacleThreshold)
        {
            // Only the way round a blocked view is told in the diagnosis.
            Diagnose(person, std::string(" - ") + PathResultName(PathToTarget(person, target, dt)));
            return TaskResult_Ongoing;
        }
    }
    float d = 0.0f;
    const DistanceBand band = TacticSystem::Get()->GetDistanceBand(person, target, &d);
    // With a close distance of 10 and a far one of 20 the middle is 15: in the Medium band a
    // follower goes on until 15 and one backing away goes on until 15, then neither asks for more.
    const float middle = (data->m_distClose + data->m_distFar) / 2.0f;
    switch (band)
    {
    case DistanceBand_TooClose:
        return TaskResult_Failed;
    case DistanceBand_Close:
        if (world.GetCombat(person).backAwayFromCloseTargets)
            BackAway(person);
        TurnTowards(person, at, dt, false);
        return TaskResult_Ongoing;
    case DistanceBand_Medium:
        if (walking || running)
        {
            if (d > middle)
                PathToTarget(person, target, dt);
        }
        else if (backing)
        {
            if (d < middle)
            {
                BackAway(person);
                TurnTowards(person, at, dt, false);
            }
        }
        else
            TurnTowards(person, at, dt, false);
        return TaskResult_Ongoing;
    // Here only a person already walking or running follows the path; one who stands is turned,
    // and gets a path from TooFar on.
    case DistanceBand_Far:
        if (walking || running)
            PathToTarget(person, target, dt);
        else
            TurnTowards(person, at, dt, true);
        return TaskResult_Ongoing;
    case DistanceBand_TooFar:
        PathToTarget(person, target, dt);
        return TaskResult_Ongoing;
    default:
        GAME_ASSERT_FAIL();
        return TaskResult_Ongoing;
    }
}
