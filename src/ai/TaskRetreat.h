#pragma once
#include "ai/Task.h"

// Retreating is left to the tactic that lists it: goes on doing nothing.
class TaskRetreat : public Task
{
public:
    TaskRetreat() : Task(TaskType_Retreat) {}
    int Run(Mobile* person, float dt) override;
};
