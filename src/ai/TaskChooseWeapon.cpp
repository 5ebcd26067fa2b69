/*
 * Turns the fire type the running tactic asks for into an inventory slot, selects it, and sets
 * m_correctWeaponEquipped, the flag TaskFire checks before it shoots.
 */
#include "ai/TaskChooseWeapon.h"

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

int TaskChooseWeapon::Run(Mobile* person, float)
{
    TacticData* data = DataOf(person);
    if (!data || data->m_currentTacticWeaponType == kFireNone)
    {
        // Missing data fails quietly; data that names no fire type also trips the assertion.
        GAME_ASSERT(!data);
        return TaskResult_Failed;
    }
    const TacticWorld& world = *TacticWorld::Get();
    const int slot = world.FindWeaponSlot(person, data->m_currentTacticWeaponType);
    if (slot == 0)
        return TaskResult_Failed;
    if (world.GetSelectedWeaponSlot(person) != slot)
    {
        if (!world.SelectWeaponSlot(person, slot))
            return TaskResult_Failed;
        // An accepted switch may not show at once, so the slot is read back, and the flag waits
        // until it matches.
        if (world.GetSelectedWeaponSlot(person) != slot)
            return TaskResult_Ongoing;
    }
    data->m_correctWeaponEquipped = true;
    return TaskResult_Complete;
}
