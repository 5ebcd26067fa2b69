/*
 * Favours people who are healthy and have not been hit lately, and sets up bullet targeting with
 * an attacking reaction to close targets. An enemy flier overrides the other tests, while an enemy
 * within 20 rules the kind out.
 */
#include "ai/TacticPursueAndAttack.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

float TacticPursueAndAttack::Score(Mobile* person, Scene*)
{
    const TacticData* data = DataOf(person);
    if (!data)
        return 0.0f;
    // Tested before the near enemies, so a flier gives the full score even with someone close.
    if (data->m_counts.enemyFliers > 0)
        return 1.0f;
    if (data->CountEnemiesInRange(0.0f, 20.0f) > 0)
        return 0.0f;
    // Averages calm and health: last hit 5 s ago at 60% health gives (0.5 + 0.6) / 2 = 0.55.
    return (std::clamp((GameNow() - LastDamageTime(person)) / 10.0f, 0.0f, 1.0f) + HealthFraction(person)) / 2.0f;
}

bool TacticPursueAndAttack::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    const TacticData* data = DataOf(person);
    return data && data->m_bailOutIfFriendlyObstacle && data->m_lastLineOfFire == 4;
}

void TacticPursueAndAttack::Begin(Mobile* person)
{
    Targeting row;
    row.weaponType = kFireBullet;
    row.closestThreshold = 150.0f;
    row.chanceMods = GunnerChanceMods();
    // Aliens get a zero chance for ships on top of the gunner values.
    if (FactionOf(person) == kAlien)
        row.chanceMods.push_back({kShip, 0.0f});
    row.noBuildingsIfTroopsPresent = true;
    row.closeReaction = CloseTargetReaction_Attack;
    row.obstacleThreshold = 0.5f;
    row.close = 15.0f;
    row.far = 50.0f;
    row.tooFar = 100.0f;
    row.fireBurst = 1;
    row.clearLineOfFire = true;
    BeginTargeting(person, row);
}

void TacticPursueAndAttack::End(Mobile* person)
{
    EndTargeting(person);
    if (TacticData* data = DataOf(person))
        data->ResetObstacleState();
}
