#pragma once
#include "ai/Task.h"

// Walks to a free spot for the turret kit.
class TaskFindClearConstructionSpot : public Task
{
public:
    TaskFindClearConstructionSpot() : Task(TaskType_FindClearConstructionSpot) {}
    int Run(Mobile* person, float dt) override;
};
