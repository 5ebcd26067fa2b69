#pragma once
#include "ai/Task.h"

// Leaving the ship takes no time of its own: done at once.
class TaskExitShip : public TaskAnywhere
{
public:
    TaskExitShip() : TaskAnywhere(TaskType_ExitShip) {}
    int Run(Mobile* mobile, float dt) override;
};
