// Every task class, made once for the task directory.
#include "ai/Task.h"
#include "ai/TaskAlienFighterInvadeStation.h"
#include "ai/TaskBattleShipGuardStation.h"
#include "ai/TaskChooseStationDestination.h"
#include "ai/TaskDirectory.h"
#include "ai/TaskDefendStation.h"
#include "ai/TaskEnterShip.h"
#include "ai/TaskEnterStation.h"
#include "ai/TaskExitJump.h"
#include "ai/TaskExitShip.h"
#include "ai/TaskExitStation.h"
#include "ai/TaskFaceWork.h"
#include "ai/TaskFlightInstructor.h"
#include "ai/TaskDropShip.h"
#include "ai/TaskFollowLeader.h"
#include "ai/TaskHomeBaseDestroyed.h"
#include "ai/TaskIdleShip.h"
#include "ai/TaskInitiateJump.h"
#include "ai/TaskLobeFlayerGhostFollow.h"
#include "ai/TaskLobeFlayerGhostStare.h"
#include "ai/TaskPathToHomeStation.h"
#include "ai/TaskPathToTarget.h"
#include "ai/TaskPauseAtStationDestination.h"
#include "ai/TaskWaitForFleetToLaunch.h"
#include "ai/TaskWalkToStationDestination.h"
#include "ai/TaskWander.h"
#include "core/LogSystem.h"

void TaskDirectory::RegisterTasks()
{
    LogMsg("TaskDirectory::Init", 3);
    // Pilots: boarding, docking, jumps, routes and keeping station.
    Register(std::make_unique<TaskEnterShip>());
    Register(std::make_unique<TaskExitShip>());
    Register(std::make_unique<TaskEnterStation>());
    Register(std::make_unique<TaskExitStation>());
    Register(std::make_unique<TaskWaitForFleetToLaunch>());
    Register(std::make_unique<TaskPathToHomeStation>());
    Register(std::make_unique<TaskPathToTarget>());
    Register(std::make_unique<TaskInitiateJump>());
    Register(std::make_unique<TaskExitJump>());
    Register(std::make_unique<TaskIdleShip>());
    Register(std::make_unique<TaskFlightInstructor>());
    Register(std::make_unique<TaskDefendStation>());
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
    Register(std::make_unique<TaskFollowLeader>());
    Register(std::make_unique<TaskLobeFlayerGhostFollow>());
    Register(std::make_unique<TaskLobeFlayerGhostStare>());
}
