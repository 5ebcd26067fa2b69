#pragma once
#include "ai/Task.h"

// Sidesteps one way and then the other.
class TaskStrafeInOpenDirection : public Task
{
public:
    TaskStrafeInOpenDirection() : Task(TaskType_StrafeInOpenDirection) {}
    int Run(Mobile* person, float dt) override;
};
