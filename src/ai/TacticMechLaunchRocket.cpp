/*
 * Lets a person at 80% health or less launch rockets, with a score that grows with the time since
 * the last one. Begin sets up rocket targeting, and ShouldStop then ends the run after enough
 * rockets or after a spell with none.
 */
#include "ai/TacticMechLaunchRocket.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

float TacticMechLaunchRocket::Score(Mobile* person, Scene*)
{
    const TacticData* data = DataOf(person);
    if (!data || HealthFraction(person) > 0.8f)
        return 0.0f;
    // Climbs to 1 over two minutes: 30 s after the last rocket gives 0.25, 60 s gives 0.5.
    return std::clamp((GameNow() - data->m_timeLastRocketFired) / 120.0f, 0.0f, 1.0f);
}

bool TacticMechLaunchRocket::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    TacticData* data = DataOf(person);
    if (!data)
        return false;
    // The fourth rocket ends the run. Clearing the count keeps the old value from ending the next
    // run at its first check.
    if (data->m_numRocketsFired > 3)
    {
        data->m_numRocketsFired = 0;
        return true;
    }
    const float now = GameNow();
    const float last = data->m_timeLastRocketFired;
    // Both waits must pass, so a kind that has just begun gets 6 s to fire even if the last rocket
    // is long ago. Giving up this way asks for the long ban.
    if ((last == -1.0f || now - last > 6.0f) && now - data->GetTimeCurrentTacticStarted() > 6.0f)
    {
        longBan = true;
        return true;
    }
    return false;
}

void TacticMechLaunchRocket::Begin(Mobile* person)
{
    Targeting row;
    row.weaponType = kFireRocket;
    row.secUpdateTarget = 3.0f;
    row.distance = false;
    row.noNearbyFriendlies = true;
    row.nearCutoff = 30.0f;
    row.farCutoff = 200.0f;
    row.chanceMods = {{kTurret, 4.0f}, {kBuilding, 0.25f}};
    row.closeReaction = CloseTargetReaction_None;
    row.tooClose = 15.0f;
    row.close = 30.0f;
    row.far = 100.0f;
    row.tooFar = 200.0f;
    row.fireBurst = 0;
    row.clearLineOfFire = true;
    BeginTargeting(person, row);
}

void TacticMechLaunchRocket::End(Mobile* person)
{
    EndTargeting(person);
}
