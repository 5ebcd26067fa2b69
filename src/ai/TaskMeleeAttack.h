#pragma once
#include "ai/Task.h"

// Strikes the target when it is in reach.
class TaskMeleeAttack : public Task
{
public:
    TaskMeleeAttack() : Task(TaskType_MeleeAttack) {}
    int Run(Mobile* person, float dt) override;
};
