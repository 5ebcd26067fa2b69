// Every task class, made once for the task directory.
#include "ai/Task.h"
#include "ai/TaskAlienFighterInvadeStation.h"
#include "ai/TaskAssessOdds.h"
#include "ai/TaskBattleShipGuardStation.h"
#include "ai/TaskChaseTarget.h"
#include "ai/TaskCheckForVeryCloseTarget.h"
#include "ai/TaskChooseStationDestination.h"
#include "ai/TaskChooseTarget.h"
#include "ai/TaskChooseWeapon.h"
#include "ai/TaskConstructTurret.h"
#include "ai/TaskCreateFireLine.h"
#include "ai/TaskCreateFireRing.h"
#include "ai/TaskDefendStation.h"
#include "ai/TaskDirectory.h"
#include "ai/TaskEnterShip.h"
#include "ai/TaskEnterStation.h"
#include "ai/TaskExitJump.h"
#include "ai/TaskExitShip.h"
#include "ai/TaskExitStation.h"
#include "ai/TaskFaceWork.h"
#include "ai/TaskFindClearConstructionSpot.h"
#include "ai/TaskFire.h"
#include "ai/TaskFireChargedWeapon.h"
#include "ai/TaskFlightInstructor.h"
#include "ai/TaskDropShip.h"
#include "ai/TaskFollowLeader.h"
#include "ai/TaskHomeBaseDestroyed.h"
#include "ai/TaskIdleShip.h"
#include "ai/TaskInitiateJump.h"
#include "ai/TaskLobeFlayerGhostFollow.h"
#include "ai/TaskLobeFlayerGhostStare.h"
#include "ai/TaskMeleeAttack.h"
#include "ai/TaskPathToHomeStation.h"
#include "ai/TaskPathToTarget.h"
#include "ai/TaskPauseAtStationDestination.h"
#include "ai/TaskPilotAimAndFireAtTarget.h"
#include "ai/TaskPilotAvoidCollisionWithTarget.h"
#include "ai/TaskPilotAvoidDamage.h"
#include "ai/TaskPilotAvoidObstacles.h"
#include "ai/TaskPilotChooseTarget.h"
#include "ai/TaskPilotDetectObstacles.h"
#include "ai/TaskPilotSimultaneousBattleDelay.h"
#include "ai/TaskPilotSteerBattleShip.h"
#include "ai/TaskPilotStrafeDamage.h"
#include "ai/TaskPilotSwoop.h"
#include "ai/TaskPilotUseShieldGen.h"
#include "ai/TaskQueryEnemyPositions.h"
#include "ai/TaskReloadWeapon.h"
#include "ai/TaskRetreat.h"
#include "ai/TaskShootRayBeam.h"
#include "ai/TaskStrafeInOpenDirection.h"
#include "ai/TaskSummon.h"
#include "ai/TaskTakeCoverAndAttack.h"
#include "ai/TaskThrowBomb.h"
#include "ai/TaskTurnTowardsTarget.h"
#include "ai/TaskUnleashStoredEffect.h"
#include "ai/TaskUseShieldGun.h"
#include "ai/TaskUseStim.h"
#include "ai/TaskWaitForFleetToLaunch.h"
#include "ai/TaskWalkToStationDestination.h"
#include "ai/TaskWander.h"
#include "ai/TaskWatchSummonFight.h"
#include "core/LogSystem.h"

// Creates one object of each task class and passes its ownership to the directory through a
// unique_ptr, keeping no pointer here. Since one object serves whoever runs the task, a task must
// not keep a pilot's or person's progress in its own fields; TaskHomeBaseDestroyed, for example,
// keeps its deadline in ActivityData. A new task class needs its header included above and a line
// here.
void TaskDirectory::RegisterTasks()
{
    // The log text says Init, so search the log for that name and not for RegisterTasks.
    LogMsg("TaskDirectory::Init", 3);
    // Pilots: boarding, docking, jumps, routes and keeping station.
    Register(std::make_unique<TaskEnterShip>());
    // Register is given no key: a task names its own type in its constructor, as TaskFire passes
    // TaskType_Fire to its base.
    Register(std::make_unique<TaskExitShip>());
    Register(std::make_unique<TaskEnterStation>());
    Register(std::make_unique<TaskExitStation>());
    Register(std::make_unique<TaskWaitForFleetToLaunch>());
    // Ends once the ship is in docking range of its home or has been taken into the hangar; flying
    // out to a target is a separate task, on the next line.
    Register(std::make_unique<TaskPathToHomeStation>());
    Register(std::make_unique<TaskPathToTarget>());
    // Registered although its Run raises an assertion: an activity that names it still gets a task
    // that completes at once.
    Register(std::make_unique<TaskInitiateJump>());
    Register(std::make_unique<TaskExitJump>());
    // Stays ongoing while the ship is parked, so an activity cannot wait for it to complete.
    Register(std::make_unique<TaskIdleShip>());
    // Fails for a pilot other than the flight instructor, whose MID it checks on each run.
    Register(std::make_unique<TaskFlightInstructor>());
    Register(std::make_unique<TaskDefendStation>());
    // Ends with the ship queued for deletion, so steps placed after it in a list have next to no
    // time to run.
    Register(std::make_unique<TaskHomeBaseDestroyed>());
    Register(std::make_unique<TaskBattleShipGuardStation>());
    Register(std::make_unique<TaskAlienFighterInvadeStation>());
    // Station crews and troops walking about.
    Register(std::make_unique<TaskFaceWork>());
    Register(std::make_unique<TaskChooseStationDestination>());
    Register(std::make_unique<TaskWalkToStationDestination>());
    Register(std::make_unique<TaskPauseAtStationDestination>());
    // The pilot of a drop ship carrying troops to a planet and back.
    Register(std::make_unique<TaskDropShipLoadTroops>());
    // The nine drop ship tasks share the one header TaskDropShip.h, unlike the other tasks, which
    // are included by a header of their own name.
    Register(std::make_unique<TaskDropShipExitDock>());
    Register(std::make_unique<TaskDropShipPathToPlanet>());
    Register(std::make_unique<TaskDropShipSelectDropSpot>());
    Register(std::make_unique<TaskDropShipLand>());
    Register(std::make_unique<TaskDropShipDisembark>());
    Register(std::make_unique<TaskDropShipDepart>());
    Register(std::make_unique<TaskDropShipPathToStation>());
    Register(std::make_unique<TaskDropShipEnterDock>());
    // On foot, outside fights.
    Register(std::make_unique<TaskWander>());
    // Needs a leader in the person's ActivityData; without one in the scene it waits.
    Register(std::make_unique<TaskFollowLeader>());
    Register(std::make_unique<TaskLobeFlayerGhostFollow>());
    // Accepts a ghost in any known kind of scene and turns it on the spot, while the follow task
    // above asserts unless the ghost was spawned in a landscape.
    Register(std::make_unique<TaskLobeFlayerGhostStare>());
    // On foot, in fights (tactics).
    Register(std::make_unique<TaskChooseWeapon>());
    Register(std::make_unique<TaskReloadWeapon>());
    Register(std::make_unique<TaskAssessOdds>());
    Register(std::make_unique<TaskChooseTarget>());
    Register(std::make_unique<TaskCheckForVeryCloseTarget>());
    Register(std::make_unique<TaskFire>());
    // Kept apart from TaskFire because the trigger works the other way round: here the shot goes
    // when the attack request stops.
    Register(std::make_unique<TaskFireChargedWeapon>());
    Register(std::make_unique<TaskThrowBomb>());
    Register(std::make_unique<TaskUnleashStoredEffect>());
    // Completes when there is no target, so a list can move on to choosing one.
    Register(std::make_unique<TaskMeleeAttack>());
    Register(std::make_unique<TaskRetreat>());
    Register(std::make_unique<TaskTakeCoverAndAttack>());
    Register(std::make_unique<TaskChaseTarget>());
    Register(std::make_unique<TaskTurnTowardsTarget>());
    Register(std::make_unique<TaskQueryEnemyPositions>());
    Register(std::make_unique<TaskStrafeInOpenDirection>());
    Register(std::make_unique<TaskUseStim>());
    Register(std::make_unique<TaskUseShieldGun>());
    Register(std::make_unique<TaskFindClearConstructionSpot>());
    Register(std::make_unique<TaskConstructTurret>());
    Register(std::make_unique<TaskCreateFireLine>());
    Register(std::make_unique<TaskCreateFireRing>());
    Register(std::make_unique<TaskShootRayBeam>());
    Register(std::make_unique<TaskSummon>());
    Register(std::make_unique<TaskWatchSummonFight>());
    // Pilots in fights (tactics).
    Register(std::make_unique<TaskPilotSimultaneousBattleDelay>());
    // The pilot tasks are classes of their own even where a task on foot has a like name:
    // TaskPilotChooseTarget below does not replace TaskChooseTarget above, and a change to one
    // leaves the other as it was.
    Register(std::make_unique<TaskPilotUseShieldGen>());
    Register(std::make_unique<TaskPilotDetectObstacles>());
    Register(std::make_unique<TaskPilotAvoidObstacles>());
    Register(std::make_unique<TaskPilotAvoidCollisionWithTarget>());
    Register(std::make_unique<TaskPilotAvoidDamage>());
    Register(std::make_unique<TaskPilotStrafeDamage>());
    Register(std::make_unique<TaskPilotChooseTarget>());
    Register(std::make_unique<TaskPilotSwoop>());
    Register(std::make_unique<TaskPilotAimAndFireAtTarget>());
    Register(std::make_unique<TaskPilotSteerBattleShip>());
}
