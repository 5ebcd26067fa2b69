#pragma once
#include "ai/Task.h"

// Raises a ring of fire around the creature.
class TaskCreateFireRing : public Task
{
public:
    TaskCreateFireRing() : Task(TaskType_CreateFireRing) {}
    int Run(Mobile* person, float dt) override;
};
