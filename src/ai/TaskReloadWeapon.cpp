/*
 * Sees a reload through over several calls: it requests one for an empty gun, waits while the
 * action plays, and completes when the gun has ammunition or needs none.
 */
#include "ai/TaskReloadWeapon.h"

#include <algorithm>
#include <cmath>

#include "ai/ActivityWorld.h"
#include "ai/FlightWorld.h"
#include "ai/PathSystem.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "ai/TargetQuery.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"

using namespace tactic;

int TaskReloadWeapon::Run(Mobile* person, float)
{
    TacticData* data = DataOf(person);
    if (!data)
        return TaskResult_Failed;
    // Until the right weapon is in hand, the ammunition of the selected one is not judged.
    if (!data->m_correctWeaponEquipped)
        return TaskResult_Ongoing;
    const TacticWorld& world = *TacticWorld::Get();
    const TacticWeapon weapon = world.GetSelectedWeapon(person);
    if (!weapon.present)
        return TaskResult_Failed;
    // Tested before the ammunition, so a reload under way is not requested a second time.
    if (world.IsActionCurrent(person, kReload) || world.IsActionCurrent(person, kReloadAlt))
        return TaskResult_Ongoing;
    if (!weapon.usesAmmo || weapon.ammo > 0)
        return TaskResult_Complete;
    world.RequestReload(person);
    return TaskResult_Ongoing;
}
