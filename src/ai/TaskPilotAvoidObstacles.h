#pragma once
#include "ai/Task.h"

// Turns away from the obstacle found.
class TaskPilotAvoidObstacles : public Task
{
public:
    TaskPilotAvoidObstacles() : Task(TaskType_PilotAvoidObstacles) {}
    int Run(Mobile* pilot, float dt) override;
};
