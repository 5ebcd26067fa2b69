// Every task class, made once for the task directory.
#include "ai/Task.h"
#include "ai/TaskDirectory.h"
#include "ai/TaskDropShip.h"
#include "ai/TaskFollowLeader.h"
#include "ai/TaskLobeFlayerGhostFollow.h"
#include "ai/TaskLobeFlayerGhostStare.h"
#include "ai/TaskWander.h"
#include "core/LogSystem.h"

void TaskDirectory::RegisterTasks()
{
    LogMsg("TaskDirectory::Init", 3);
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
