/*
 * Sends a creature without an active fire ring at its targets, with distance bands taken from its
 * own attack distances. It has no stop test of its own, so the base class's applies.
 */
#include "ai/TacticMeleeMonster.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

float TacticMeleeMonster::Score(Mobile* person, Scene*)
{
    return IsFireRingActive(person) ? 0.0f : 0.5f;
}

void TacticMeleeMonster::Begin(Mobile* person)
{
    const TacticCombat combat = TacticWorld::Get()->GetCombat(person);
    Targeting row;
    row.radar = false;
    row.chanceMods = {{kShip, 0.0f}, {kBuilding, 0.0f}, {kFlier, 0.0f}};
    row.closeReaction = CloseTargetReaction_Attack;
    row.obstacleThreshold = 0.66f;
    row.close = combat.attackDistanceNear;
    // With a far attack distance of 10, the far band starts at 7 and too far at 10.
    row.far = 0.7f * combat.attackDistanceFar;
    row.tooFar = combat.attackDistanceFar;
    BeginTargeting(person, row);
}

void TacticMeleeMonster::End(Mobile* person)
{
    EndTargeting(person);
}
