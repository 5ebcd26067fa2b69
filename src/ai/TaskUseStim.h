#pragma once
#include "ai/Task.h"

// Takes a healing stim from the belt when hurt.
class TaskUseStim : public Task
{
public:
    TaskUseStim() : Task(TaskType_UseStim) {}
    int Run(Mobile* person, float dt) override;
};
