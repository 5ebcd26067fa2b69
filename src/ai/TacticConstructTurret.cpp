/*
 * Decides when a person carrying a turret kit should build, and ends the tactic once construction
 * is marked complete. Score first rules out bad moments, then averages enemy pressure with the
 * need for more turrets. Begin and End both reset the construction state, so a completion flag
 * left from one turret cannot stop the next attempt at once.
 */
#include "ai/TacticConstructTurret.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "ai/FlightWorld.h"
#include "ai/TaskSupport.h"

using namespace tactic;

float TacticConstructTurret::Score(Mobile* person, Scene*)
{
    const TacticWorld& world = *TacticWorld::Get();
    const TacticData* data = DataOf(person);
    const float now = GameNow();
    if (!data || !world.HasInventoryItem(person, kTurretKitName) ||
        now - ActivityWorld::Get()->GetTimeEnteredScene(person) < 25.0f || data->CountEnemiesInRange(0.0f, 5.0f) > 0)
        return 0.0f;
    // A damage time of -1 means no hit is recorded, so it must not be compared with the clock.
    const float recent = world.GetHealth(person).timeMostRecentDamage;
    if (recent != -1.0f && now - recent < 3.0f)
        return 0.0f;
    const int a = data->CountEnemiesInRange(0.0f, 125.0f);
    if (a == 0)
        return 0.0f;
    const float c = std::clamp(0.25f * float(a), 0.0f, 1.0f);
    const MID self = FlightWorld::Get()->GetBody(person).mid;
    int own = 0;
    const int turrets = world.CountConstructedTurrets(self, own);
    if (own > 0)
        return 0.0f;
    for (Mobile* other : world.GetSceneMobiles(person))
    {
        if (other == person)
            continue;
        // One builder at a time: anyone else in the scene already on this tactic rules it out.
        const TacticData* theirs = world.GetTacticData(other);
        if (theirs && theirs->GetCurrentTactic() == TacticType_ConstructTurret)
            return 0.0f;
    }
    const int most = FlightWorld::Get()->GetPlayerRank() / 2 + 2;
    if (turrets >= most)
        return 0.0f;
    // At rank 5 the limit is 5 / 2 + 2 = 4. With 1 turret standing and 2 enemies in range, the
    // score is (0.5 + 0.5) / 2 = 0.5.
    return (c + std::clamp(0.75f - float(turrets) / float(most), 0.0f, 1.0f)) / 2.0f;
}

bool TacticConstructTurret::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    const TacticData* data = DataOf(person);
    return data && data->m_constructionComplete;
}

void TacticConstructTurret::Begin(Mobile* person)
{
    if (TacticData* data = DataOf(person))
        data->ResetConstructionState();
}

void TacticConstructTurret::End(Mobile* person)
{
    Begin(person);
}
