/*
 * Steers a ship off a head-on course with its target at quarter speed, turning faster than usual
 * while it does so. The task lasts as long as the target is too close and each of the two is in
 * front of the other.
 */
#include "ai/TaskPilotAvoidCollisionWithTarget.h"

#include <algorithm>

#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "ai/TacticWorld.h"
#include "ai/TaskPilotSupport.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace pilottask;

int TaskPilotAvoidCollisionWithTarget::Run(Mobile* pilot, float dt)
{
    Mobile* ship = nullptr;
    PilotData* data = nullptr;
    if (!ShipAndPilot(pilot, ship, data) || !HasEngine(ship))
        return TaskResult_Failed;
    TargetQuery& query = data->GetTargetQuery();
    if (!query.HasTarget())
        return TaskResult_Complete;
    const FlightWorld& world = *FlightWorld::Get();
    const TacticWorld& tactics = *TacticWorld::Get();
    Mobile* target = nullptr;
    if (query.GetRangeCategory() == Range_TooClose && query.IsTargetInFront() && query.IsInFrontOfTarget())
        target = world.GetMobileInCurrentScene(query.GetTargetMID());
    if (!target)
    {
        // The course is no longer head on, or the target is not in the current scene, so the turn
        // rate goes back to normal.
        tactics.SetTurnRateMultiplier(ship, 1.0f, 0.0f);
        return TaskResult_Complete;
    }
    // A faster target calls for a sharper turn: a speed of 140 gives 2, anything up to 70 gives 1,
    // and from 280 on it stays at 4.
    tactics.SetTurnRateMultiplier(ship, std::clamp(world.GetBody(target).speed / 70.0f, 1.0f, 4.0f), 0.1f);
    world.ApplyControl(ship, query.GetHeadingAngle() > 0.0f ? FlightCommand_Left : FlightCommand_Right, dt);
    world.ApplyControl(ship, query.GetPitchAngle() > 0.0f ? FlightCommand_Down : FlightCommand_Up, dt);
    FlightSystem::Get()->FlyQuarterSpeed(pilot, dt);
    return TaskResult_Ongoing;
}
