#pragma once
#include "ai/Task.h"

// Holds station in front of the home base, facing the way it launches, until
// the fleet system says the fleet is out.
class TaskWaitForFleetToLaunch : public TaskAnywhere
{
public:
    TaskWaitForFleetToLaunch() : TaskAnywhere(TaskType_WaitForFleetToLaunch) {}
    int Run(Mobile* mobile, float dt) override;
};
