#pragma once
#include "ai/Task.h"

// Lays a line of fire toward the target.
class TaskCreateFireLine : public Task
{
public:
    TaskCreateFireLine() : Task(TaskType_CreateFireLine) {}
    int Run(Mobile* person, float dt) override;
};
