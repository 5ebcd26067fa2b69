#pragma once
#include "ai/Task.h"

// Waits for the jump of the pilot's ship to end.
class TaskExitJump : public TaskAnywhere
{
public:
    TaskExitJump() : TaskAnywhere(TaskType_ExitJump) {}
    int Run(Mobile* mobile, float dt) override;
};
