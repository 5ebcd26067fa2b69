#pragma once
#include "ai/Task.h"

// Closes on the target by its range, aims, and fires beam and missiles.
class TaskPilotAimAndFireAtTarget : public Task
{
public:
    TaskPilotAimAndFireAtTarget() : Task(TaskType_PilotAimAndFireAtTarget) {}
    int Run(Mobile* pilot, float dt) override;
};
