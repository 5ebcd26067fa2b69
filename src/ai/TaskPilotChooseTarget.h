#pragma once
#include "ai/Task.h"

// Keeps the pilot's target: drops a dead one, and picks a new one when due.
class TaskPilotChooseTarget : public Task
{
public:
    TaskPilotChooseTarget() : Task(TaskType_PilotChooseTarget) {}
    int Run(Mobile* pilot, float dt) override;
    int RunOffScene(Mobile* pilot, float dt) override;
};
