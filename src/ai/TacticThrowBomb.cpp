/*
 * Rates the throwing of a bomb by how enemies are spread, and leaves the course of the throw to
 * the shared launch helpers. Begin and End pair BeginLaunch with EndLaunch, and LaunchDone decides
 * when to stop.
 */
#include "ai/TacticThrowBomb.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

// Far enemies raise the score and near ones lower it: two far and one near give (0.4 + 0.5) / 2 =
// 0.45. Without a far enemy it is 0.
float TacticThrowBomb::Score(Mobile* person, Scene*)
{
    const TacticData* data = DataOf(person);
    if (!data || !MayLaunch(person, *data, 4.0f))
        return 0.0f;
    const int near = data->CountEnemiesInRange(0.0f, 35.0f);
    const float c = near == 0 ? 1.0f : near == 1 ? 0.5f : 0.0f;
    const int d = data->CountEnemiesInRange(35.0f, 150.0f);
    return d > 0 ? (std::clamp(float(d) / 5.0f, 0.0f, 1.0f) + c) / 2.0f : 0.0f;
}

bool TacticThrowBomb::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    return LaunchDone(person);
}

void TacticThrowBomb::Begin(Mobile* person)
{
    BeginLaunch(person, kFireBomb, 35.0f, 25.0f);
}

void TacticThrowBomb::End(Mobile* person)
{
    EndLaunch(person);
}
