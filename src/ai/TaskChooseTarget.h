#pragma once
#include "ai/Task.h"

// Picks a target among the hostiles in detection range by a weighted draw.
class TaskChooseTarget : public Task
{
public:
    TaskChooseTarget() : Task(TaskType_ChooseTarget) {}
    int Run(Mobile* person, float dt) override;
};
