/*
 * Weighs up a rocket shot at enemies 35 to 150 away and hands the launch itself to the shared
 * launch helpers. One rocket fired is enough to end the run.
 */
#include "ai/TacticShootRocket.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "ai/FlightWorld.h"

using namespace tactic;

float TacticShootRocket::Score(Mobile* person, Scene*)
{
    const TacticData* data = DataOf(person);
    // A higher player rank shortens the faction's pause between launches: rank 0 waits 6 s, rank 4
    // waits 4 s.
    if (!data || !MayLaunch(person, *data, 6.0f - 0.5f * float(FlightWorld::Get()->GetPlayerRank())))
        return 0.0f;
    const int near = data->CountEnemiesInRange(0.0f, 35.0f);
    const float e = std::clamp((GameNow() - LastDamageTime(person)) / 10.0f, 0.0f, 1.0f) + (near == 0   ? 1.0f
                                                                                            : near == 1 ? 0.5f
                                                                                                        : 0.0f);
    const int f = data->CountEnemiesInRange(35.0f, 150.0f);
    // Three parts of up to 1 each are averaged. Three far enemies, one near and a hit 5 s ago give
    // (0.6 + 0.5 + 0.5) / 3, about 0.53.
    if (data->CountEnemiesInRange(0.0f, 10.0f) == 0 && f > 0)
        return (std::clamp(float(f) / 5.0f, 0.0f, 1.0f) + e) / 3.0f;
    return 0.0f;
}

bool TacticShootRocket::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    return LaunchDone(person);
}

void TacticShootRocket::Begin(Mobile* person)
{
    BeginLaunch(person, kFireRocket, 30.0f, 20.0f);
}

void TacticShootRocket::End(Mobile* person)
{
    EndLaunch(person);
}
