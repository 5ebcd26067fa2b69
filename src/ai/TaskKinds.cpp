// Every task class, made once for the task directory.
#include "ai/TaskAssessOdds.h"
#include "ai/TaskChaseTarget.h"
#include "ai/TaskCheckForVeryCloseTarget.h"
#include "ai/TaskChooseTarget.h"
#include "ai/TaskChooseWeapon.h"
#include "ai/TaskConstructTurret.h"
#include "ai/TaskCreateFireLine.h"
#include "ai/TaskCreateFireRing.h"
#include "ai/TaskDirectory.h"
#include "ai/TaskFindClearConstructionSpot.h"
#include "ai/TaskFire.h"
#include "ai/TaskFireChargedWeapon.h"
#include "ai/TaskFollowLeader.h"
#include "ai/TaskLobeFlayerGhostFollow.h"
#include "ai/TaskLobeFlayerGhostStare.h"
#include "ai/TaskMeleeAttack.h"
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
#include "ai/TaskWander.h"
#include "ai/TaskWatchSummonFight.h"
#include "core/LogSystem.h"

void TaskDirectory::RegisterTasks()
{
    LogMsg("TaskDirectory::Init", 3);
    // On foot, outside fights.
    Register(std::make_unique<TaskWander>());
    Register(std::make_unique<TaskFollowLeader>());
    // On foot, in fights (tactics).
    Register(std::make_unique<TaskChooseWeapon>());
    Register(std::make_unique<TaskReloadWeapon>());
    Register(std::make_unique<TaskAssessOdds>());
    Register(std::make_unique<TaskChooseTarget>());
    Register(std::make_unique<TaskCheckForVeryCloseTarget>());
    Register(std::make_unique<TaskFire>());
    Register(std::make_unique<TaskFireChargedWeapon>());
    Register(std::make_unique<TaskThrowBomb>());
    Register(std::make_unique<TaskUnleashStoredEffect>());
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
    Register(std::make_unique<TaskLobeFlayerGhostFollow>());
    Register(std::make_unique<TaskLobeFlayerGhostStare>());
}
