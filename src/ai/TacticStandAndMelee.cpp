#include "ai/TacticStandAndMelee.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

namespace
{
// A person on foot, no mech: the kind fights only such a target.
bool IsMeleeTarget(Mobile* target)
{
    const TacticWorld& world = *TacticWorld::Get();
    return target && world.IsPerson(target) && !world.GetCombat(target).isMech;
}
}

float TacticStandAndMelee::Score(Mobile* person, Scene*)
{
    const TacticData* data = DataOf(person);
    if (!data || HealthFraction(person) <= data->m_wimpOutHealthPercent ||
        data->m_currentTacticWeaponType == data->m_meleeWeaponFireType)
        return 0.0f;
    Mobile* target = TargetOf(person);
    if (!IsMeleeTarget(target))
        return 0.0f;
    // A mech does not choose to club a cheyenosaur; one it already fights
    // it fights on.
    const TacticWorld& world = *TacticWorld::Get();
    if (world.GetCombat(person).isMech && world.GetTemplateName(target) == "cheyenosaur")
        return 0.0f;
    const DistanceBand band = TacticSystem::Get()->GetDistanceBand(person, target, nullptr);
    return band == DistanceBand_Close || band == DistanceBand_Medium ? 1.0f : 0.0f;
}

bool TacticStandAndMelee::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    const TacticData* data = DataOf(person);
    Mobile* target = TargetOf(person);
    if (!data || !IsMeleeTarget(target))
        return true;
    const DistanceBand band = TacticSystem::Get()->GetDistanceBand(person, target, nullptr);
    if (band == DistanceBand_TooClose || band == DistanceBand_TooFar)
        return true;
    const TacticWorld& world = *TacticWorld::Get();
    const TacticWeapon weapon = world.GetSelectedWeapon(person);
    if (!weapon.present)
    {
        // Until the kind's own weapon step has equipped its weapon, an empty
        // hand is no fault: a kit or the last bomb just used leaves the
        // selected slot empty, and that step then takes the gun from another
        // slot (or fails, which ends the kind).
        if (!data->m_correctWeaponEquipped)
            return false;
        GAME_ASSERT_FAIL();
        longBan = true;
        return true;
    }
    if (world.IsActionCurrent(person, weapon.attackAction))
        return false;
    const float now = GameNow();
    const float last = ActivityWorld::Get()->GetFinishedActionTime(person, weapon.attackAction);
    return (last == -1.0f || now - last > 4.0f) && now - data->GetTimeCurrentTacticStarted() > 4.0f;
}

void TacticStandAndMelee::Begin(Mobile* person)
{
    const float melee = TacticWorld::Get()->GetMeleeRange(person);
    Targeting row;
    row.weaponType = Targeting::kMeleeWeapon;
    row.secUpdateTarget = 9999.0f;
    row.damage = false;
    row.sticky = true;
    row.targetMech = false;
    row.closeReaction = CloseTargetReaction_Attack;
    row.far = melee;
    row.tooFar = melee;
    row.fireBurst = 0;
    row.clearLineOfFire = true;
    BeginTargeting(person, row);
}

void TacticStandAndMelee::End(Mobile* person)
{
    EndTargeting(person);
}
