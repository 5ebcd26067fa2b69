#include "ai/TacticStandAndFire.h"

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
// Neither attack action of the weapon runs, and both the last of them and
// the tactic's start lie more than 4 s back.
bool HasStoodIdle(Mobile* person, const TacticWeapon& weapon, const TacticData& data)
{
    const TacticWorld& world = *TacticWorld::Get();
    if (world.IsActionCurrent(person, weapon.attackAction) || world.IsActionCurrent(person, weapon.altAttackAction))
        return false;
    const ActivityWorld& people = *ActivityWorld::Get();
    const float now = GameNow();
    const float last =
        std::max(people.GetFinishedActionTime(person, weapon.attackAction),
                 weapon.altAttackAction ? people.GetFinishedActionTime(person, weapon.altAttackAction) : -1.0f);
    const bool attackLongAgo = last == -1.0f || now - last > 4.0f;
    return attackLongAgo && now - data.GetTimeCurrentTacticStarted() > 4.0f;
}
}

float TacticStandAndFire::Score(Mobile* person, Scene*)
{
    return TacticWorld::Get()->IsColonyDefender(person) ? 2.0f : 0.1f;
}

bool TacticStandAndFire::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    const TacticWorld& world = *TacticWorld::Get();
    const TacticData* data = DataOf(person);
    if (!data || world.IsColonyDefender(person))
        return false;
    Mobile* target = TargetOf(person);
    if (!target)
        return true;
    const DistanceBand band = TacticSystem::Get()->GetDistanceBand(person, target, nullptr);
    if (band == DistanceBand_TooClose || band == DistanceBand_TooFar)
        return true;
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
    if (HasStoodIdle(person, weapon, *data))
        return true;
    return data->m_bailOutIfFriendlyObstacle && data->m_lastLineOfFire == 4;
}

void TacticStandAndFire::Begin(Mobile* person)
{
    Targeting row;
    row.weaponType = kFireBullet;
    row.chanceMods = GunnerChanceMods();
    if (FactionOf(person) == kAlien)
        row.chanceMods.push_back({kShip, 0.0f});
    row.noBuildingsIfTroopsPresent = true;
    row.closeReaction = CloseTargetReaction_Attack;
    row.close = 15.0f;
    row.far = 50.0f;
    row.tooFar = 125.0f;
    row.fireBurst = 1;
    row.clearLineOfFire = true;
    BeginTargeting(person, row);
}

void TacticStandAndFire::End(Mobile* person)
{
    EndTargeting(person);
}
