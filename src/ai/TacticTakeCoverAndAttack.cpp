/*
 * Rates, starts and ends a person's fight from cover. Begin sets up the targeting and drops any
 * earlier cover, ShouldStop watches the surroundings once m_timeTookCover is stamped, and End
 * undoes the targeting and gives the cover back. The spot is released at PathSystem under the
 * person's MID, so the stored position must still be there at that moment.
 */
#include "ai/TacticTakeCoverAndAttack.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PathSystem.h"
#include "core/MathUtil.h"

using namespace tactic;

namespace
{
// A zero position means that no cover is held, and nothing is released.
void ReleaseCoverOf(Mobile* person, TacticData& data)
{
    if (data.m_coverPosition != Ogre::Vector3::ZERO)
        PathSystem::Get()->ReleaseCover(FlightWorld::Get()->GetBody(person).mid, data.m_coverPosition);
}
}

// Averages need (a) and recent danger (b), giving 0.35 to 1. A healthy person last hit 10 s ago
// gets (0.5 + 0.5) / 2 = 0.5; b reaches its floor of 0.2 after 16 s.
float TacticTakeCoverAndAttack::Score(Mobile* person, Scene*)
{
    const TacticData* data = DataOf(person);
    if (!data)
        return 0.0f;
    const float a = HealthFraction(person) < data->m_wimpOutHealthPercent ? 1.0f : 0.5f;
    const float b = std::clamp(1.0f - (GameNow() - LastDamageTime(person)) / 20.0f, 0.2f, 1.0f);
    return (a + b) / 2.0f;
}

// While m_timeTookCover is -1 only a building as target ends the kind, and that without the long
// ban.
bool TacticTakeCoverAndAttack::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    const TacticData* data = DataOf(person);
    if (!data)
        return false;
    if (data->m_timeTookCover != -1.0f)
    {
        bool hitFromClose = false;
        const TacticWorld& world = *TacticWorld::Get();
        for (MID near : world.GetTriggerMobiles(person))
        {
            Mobile* other = ActivityWorld::Get()->GetMobileInSceneOf(person, near);
            if (other && world.IsHostile(person, other) && FlightWorld::Get()->GetDamageBy(person, near, 2.0f) > 0.0f)
                hitFromClose = true;
        }
        // Cover is left when the fight comes to it (a hit from close by),
        // or when there is nothing left to fight from it: no enemy, or the
        // nearest beyond the kind's reach.
        if (hitFromClose || data->m_enemies.empty() || data->GetNearestEnemyDistance() > data->m_distTooFar)
        {
            longBan = true;
            return true;
        }
    }
    Mobile* target = TargetOf(person);
    return target && TacticWorld::Get()->GetMobileType(target) == kBuilding;
}

void TacticTakeCoverAndAttack::Begin(Mobile* person)
{
    Targeting row;
    row.weaponType = kFireBullet;
    row.distance = false;
    row.chanceMods = GunnerChanceMods();
    row.noBuildingsIfTroopsPresent = true;
    row.closeReaction = CloseTargetReaction_FailTaskIfInWay;
    row.obstacleThreshold = 0.5f;
    row.close = 15.0f;
    row.far = 50.0f;
    row.tooFar = 125.0f;
    BeginTargeting(person, row);
    TacticData* data = DataOf(person);
    // The release reads m_coverPosition, so it comes before ResetCover; the other way round the
    // old spot could stay taken.
    ReleaseCoverOf(person, *data);
    data->ResetCover();
    data->m_secStayInCover = MathUtil::RangeRandom(1.0f, 2.5f);
}

void TacticTakeCoverAndAttack::End(Mobile* person)
{
    EndTargeting(person);
    TacticData* data = DataOf(person);
    if (!data)
        return;
    data->ResetObstacleState();
    ReleaseCoverOf(person, *data);
    data->ResetCover();
}
