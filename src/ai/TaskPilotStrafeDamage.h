#pragma once
#include "ai/Task.h"

// A side strafe after a heavy hit from ahead.
class TaskPilotStrafeDamage : public Task
{
public:
    TaskPilotStrafeDamage() : Task(TaskType_PilotStrafeDamage) {}
    int Run(Mobile* pilot, float dt) override;
};
