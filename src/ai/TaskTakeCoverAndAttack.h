#pragma once
#include "ai/Task.h"

// Fights from cover: goes behind it, peeks out, fires a burst and goes back.
class TaskTakeCoverAndAttack : public Task
{
public:
    TaskTakeCoverAndAttack() : Task(TaskType_TakeCoverAndAttack) {}
    int Run(Mobile* person, float dt) override;
};
