#pragma once
#include "ai/Task.h"

// With the home base gone the ship brakes a moment, then jumps away for good.
class TaskHomeBaseDestroyed : public TaskAnywhere
{
public:
    TaskHomeBaseDestroyed() : TaskAnywhere(TaskType_HomeBaseDestroyed) {}
    int Run(Mobile* mobile, float dt) override;
};
