/*
 * Requests the shield weapon's attack action on each run and turns the person toward the fire. The
 * average origin of incoming bullets is sampled at intervals and kept in the tactic data, so the
 * turning goes on between samples. Until a sample has found bullets, he faces whoever is first in
 * his damage entries.
 */
#include "ai/TaskUseShieldGun.h"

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

int TaskUseShieldGun::Run(Mobile* person, float dt)
{
    TacticData* data = DataOf(person);
    if (!data)
        return TaskResult_Failed;
    if (!data->m_correctWeaponEquipped)
    {
        Diagnose(person, "Hold fire - incorrect weapon\n");
        return TaskResult_Ongoing;
    }
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    const TacticWeapon weapon = world.GetSelectedWeapon(person);
    if (!weapon.present || weapon.fireType != kFireShield)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    people.RequestAction(person, weapon.attackAction);
    const float now = GameNow();
    // The first run samples at once, since -1 means no sample yet; later ones wait at least 0.513
    // seconds.
    if (data->m_timeLastUpdatedBulletsFiredFrom == -1.0f || now - data->m_timeLastUpdatedBulletsFiredFrom >= 0.513f)
    {
        Ogre::Vector3 mean = Ogre::Vector3::ZERO;
        // A sample without bullets keeps the old average, so he goes on facing where the last fire
        // came from.
        if (world.CountIncomingBullets(person, mean) > 0)
        {
            data->m_posAvgBulletsFiredFrom = mean;
            data->m_timeLastDetectedBullets = now;
        }
        data->m_timeLastUpdatedBulletsFiredFrom = now;
    }
    if (data->m_posAvgBulletsFiredFrom != Ogre::Vector3::ZERO)
        TurnTowards(person, data->m_posAvgBulletsFiredFrom, dt, false);
    else
    {
        const std::vector<std::pair<MID, float>> hits = world.GetDamageEntries(person);
        // The damager may not be found in his scene, in which case he does not turn.
        Mobile* damager = hits.empty() ? nullptr : people.GetMobileInSceneOf(person, hits.front().first);
        if (damager)
            TurnTowards(person, people.GetPosition(damager), dt, false);
    }
    return TaskResult_Complete;
}
