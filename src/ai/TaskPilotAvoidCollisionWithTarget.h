#pragma once
#include "ai/Task.h"

// Swerves past a target met head on.
class TaskPilotAvoidCollisionWithTarget : public Task
{
public:
    TaskPilotAvoidCollisionWithTarget() : Task(TaskType_PilotAvoidCollisionWithTarget) {}
    int Run(Mobile* pilot, float dt) override;
};
