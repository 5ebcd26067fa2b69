/*
 * Declares a task that turns a person, adding no fields itself.
 */
#pragma once
#include "ai/Task.h"

// Faces the target.
class TaskTurnTowardsTarget : public Task
{
public:
    TaskTurnTowardsTarget() : Task(TaskType_TurnTowardsTarget) {}
    int Run(Mobile* person, float dt) override;
};
