/*
 * Decides within one call whether the ship strafes, by a row of checks that each end the task
 * early. Complete therefore does not tell whether a strafe was made; Failed means that the ship,
 * its engine or the pilot's data is missing.
 */
#include "ai/TaskPilotStrafeDamage.h"

#include <algorithm>

#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "ai/TacticWorld.h"
#include "ai/TaskPilotSupport.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "core/MathUtil.h"

using namespace pilottask;

int TaskPilotStrafeDamage::Run(Mobile* pilot, float)
{
    Mobile* ship = nullptr;
    PilotData* data = nullptr;
    if (!ShipAndPilot(pilot, ship, data) || !HasEngine(ship))
        return TaskResult_Failed;
    const TacticWorld& tactics = *TacticWorld::Get();
    const FlightWorld& world = *FlightWorld::Get();
    const float lastStrafe = tactics.GetLastStrafeTime(ship);
    // A strafe at 50 rules out another one until 60.
    if (GameNow() < lastStrafe + 10.0f)
        return TaskResult_Complete;
    const TacticHealth health = tactics.GetHealth(ship);
    // The ship must be down to 70 percent of its health; a maximum of zero skips this test.
    if (health.maxHealth != 0.0f && health.fraction > 0.7f)
        return TaskResult_Complete;
    const MID damagerMID = tactics.GetMostRecentDamager(ship);
    Mobile* damager = damagerMID ? world.GetMobileInActiveScene(damagerMID) : nullptr;
    if (!damager)
        return TaskResult_Complete;
    Mobile* target = world.GetMobileInCurrentScene(data->GetTargetQuery().GetTargetMID());
    // A turret that hits the ship while the pilot's target is a station waives the tests of damage
    // and direction below.
    const bool turretAtStation =
        tactics.GetMobileType(damager) == kSpaceTurretType && target && world.GetShipInfo(target).isStation;
    if (!turretAtStation)
    {
        // With a maximum health of 200, the recent damage must come to at least 100.
        if (tactics.GetRecentDamage(ship, 4.0f) < health.maxHealth / 2.0f)
            return TaskResult_Complete;
        const FlightBody own = world.GetBody(ship);
        const Ogre::Vector3 forward = own.orientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
        const Ogre::Vector3 toDamager = (world.GetBody(damager).position - own.position).normalisedCopy();
        // The dot product of two unit vectors is the cosine of the angle between them, so 0.8 lets
        // through a damager within about 37 degrees of the nose.
        if (forward.dotProduct(toDamager) < 0.8f)
            return TaskResult_Complete;
    }
    tactics.StrafeShip(ship, MathUtil::Rand() % 2 == 0);
    return TaskResult_Complete;
}
