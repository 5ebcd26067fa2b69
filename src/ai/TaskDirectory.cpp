#include "ai/TaskDirectory.h"

#include "core/LogSystem.h"

TaskDirectory::TaskDirectory() = default;

TaskDirectory::~TaskDirectory() = default;

void TaskDirectory::Init()
{
    LogMsg("TaskDirectory::Init", 3);
}
