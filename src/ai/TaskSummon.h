#pragma once
#include "ai/Task.h"

// Stands side-on to the next summon point of the arena and summons there.
class TaskSummon : public Task
{
public:
    TaskSummon() : Task(TaskType_Summon) {}
    int Run(Mobile* person, float dt) override;
};
