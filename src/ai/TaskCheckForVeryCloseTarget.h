#pragma once
#include "ai/Task.h"

// Swaps to an enemy that suddenly stands close in front.
class TaskCheckForVeryCloseTarget : public Task
{
public:
    TaskCheckForVeryCloseTarget() : Task(TaskType_CheckForVeryCloseTarget) {}
    int Run(Mobile* person, float dt) override;
};
