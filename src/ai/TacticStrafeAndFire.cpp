/*
 * Answers a recent hit by strafing while firing, and prefers open ground. ShouldStop ends the run
 * on a bump, and the strafe state in TacticData is cleared in both Begin and End.
 */
#include "ai/TacticStrafeAndFire.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

float TacticStrafeAndFire::Score(Mobile* person, Scene*)
{
    const float last = LastDamageTime(person);
    // Only a hit within the last 2 s counts; -1 means never hit and needs its own test, or it
    // could pass as recent just after the clock starts.
    if (last == -1.0f || GameNow() - last >= 2.0f)
        return 0.0f;
    const ActivityWorld& people = *ActivityWorld::Get();
    const int n = TacticWorld::Get()->CountStaticObjectsNear(people.GetPosition(person),
                                                             people.GetBoundingRadius(person) + 20.0f);
    // Four static objects nearby give (1 + 0.6) / 2 = 0.8. From nine on the score stays at 0.55,
    // so clutter alone never rules the kind out.
    return (1.0f + std::max(1.0f - 0.1f * float(n), 0.1f)) / 2.0f;
}

bool TacticStrafeAndFire::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    return TacticWorld::Get()->HasBump(person);
}

void TacticStrafeAndFire::Begin(Mobile* person)
{
    Targeting row;
    row.weaponType = kFireBullet;
    row.secUpdateTarget = 3.0f;
    row.chanceMods = GunnerChanceMods();
    row.closeReaction = CloseTargetReaction_Attack;
    row.close = 15.0f;
    row.far = 50.0f;
    row.tooFar = 125.0f;
    row.fireBurst = 1;
    BeginTargeting(person, row);
    TacticData* data = DataOf(person);
    data->m_strafeAction = 0;
    data->m_timeStrafeBegan = -1.0f;
}

void TacticStrafeAndFire::End(Mobile* person)
{
    EndTargeting(person);
    if (TacticData* data = DataOf(person))
    {
        data->m_strafeAction = 0;
        data->m_timeStrafeBegan = -1.0f;
    }
}
