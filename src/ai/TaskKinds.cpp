// Every task class, made once for the task directory.
#include "ai/Task.h"
#include "ai/TaskDirectory.h"
#include "ai/TaskFollowLeader.h"
#include "ai/TaskLobeFlayerGhostFollow.h"
#include "ai/TaskLobeFlayerGhostStare.h"
#include "ai/TaskWander.h"
#include "core/LogSystem.h"

void TaskDirectory::RegisterTasks()
{
    LogMsg("TaskDirectory::Init", 3);
    // On foot, outside fights.
    Register(std::make_unique<TaskWander>());
    Register(std::make_unique<TaskFollowLeader>());
    Register(std::make_unique<TaskLobeFlayerGhostFollow>());
    Register(std::make_unique<TaskLobeFlayerGhostStare>());
}
