#pragma once
#include "ai/Task.h"

// Fires the gun at the target in bursts, holding fire when a shot would not tell.
class TaskFire : public Task
{
public:
    TaskFire() : Task(TaskType_Fire) {}
    int Run(Mobile* person, float dt) override;
};
