#pragma once
#include "ai/Task.h"

// Keeps the target in the middle of the close to far band.
class TaskChaseTarget : public Task
{
public:
    TaskChaseTarget() : Task(TaskType_ChaseTarget) {}
    int Run(Mobile* person, float dt) override;
};
