#pragma once
#include "ai/Task.h"

// Roams about the spawn position, and plays a roar answer when its time
// has come.
class TaskWander : public Task
{
public:
    TaskWander() : Task(TaskType_Wander) {}
    int Run(Mobile* mobile, float dt) override;
};
