#pragma once
#include "ai/Task.h"

// A marker in a ship's list: nothing to do, done at once (with an
// assertion, since no activity should name it).
class TaskInitiateJump : public TaskAnywhere
{
public:
    TaskInitiateJump() : TaskAnywhere(TaskType_InitiateJump) {}
    int Run(Mobile* mobile, float dt) override;
};
