#pragma once
#include "ai/Task.h"

// Puts the pilot aboard his ship, which waits for him in the same station.
class TaskEnterShip : public TaskAnywhere
{
public:
    TaskEnterShip() : TaskAnywhere(TaskType_EnterShip) {}
    int Run(Mobile* mobile, float dt) override;
};
