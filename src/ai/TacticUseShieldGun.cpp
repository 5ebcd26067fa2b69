/*
 * Raises the shield gun when the person is under fire and nobody stands close. Score and
 * ShouldStop share the 8 unit limit, so an enemy that would prevent the start also ends a running
 * shield. Begin asks for the weapon and stamps the bullet clock that ShouldStop reads.
 */
#include "ai/TacticUseShieldGun.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

float TacticUseShieldGun::Score(Mobile* person, Scene*)
{
    const TacticWorld& world = *TacticWorld::Get();
    const TacticData* data = DataOf(person);
    // Each of these rules the shield out, the last one for 3 s after its previous use.
    if (!data || world.FindWeaponSlot(person, kFireShield) == 0 || data->m_counts.enemyFliers > 0 ||
        world.IsAttacking(person) || data->CountEnemiesInRange(0.0f, 8.0f) > 0 ||
        data->GetTacticFinishedTime(TacticType_UseShieldGun) + 3.0f > GameNow())
        return 0.0f;
    if (world.GetHostileDamage(person, 1.0f) > 0.0f)
        return 1.0f;
    Ogre::Vector3 origin;
    // Two incoming bullets give 0.5, four or more give 1; the origin is not used.
    return std::clamp(0.25f * float(world.CountIncomingBullets(person, origin)), 0.0f, 1.0f);
}

bool TacticUseShieldGun::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    const TacticData* data = DataOf(person);
    if (!data)
        return false;
    const float now = GameNow();
    // Hits in the first second are forgiven: started at 100, a hit at 100.5 does not end it, one
    // at 101.5 does.
    return data->CountEnemiesInRange(0.0f, 8.0f) > 0 ||
           LastDamageTime(person) > data->GetTimeCurrentTacticStarted() + 1.0f ||
           data->m_timeLastDetectedBullets + 2.0f < now;
}

void TacticUseShieldGun::Begin(Mobile* person)
{
    TacticData* data = DataOf(person);
    if (!data)
        return;
    data->m_currentTacticWeaponType = kFireShield;
    data->m_correctWeaponEquipped = false;
    data->ResetBulletsFiredState();
    // Without this stamp an old time could end the kind at its first check.
    data->m_timeLastDetectedBullets = GameNow();
}

void TacticUseShieldGun::End(Mobile* person)
{
    TacticData* data = DataOf(person);
    if (!data)
        return;
    data->ResetWeaponChoice();
    data->ResetBulletsFiredState();
}
