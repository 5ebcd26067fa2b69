#pragma once
#include "ai/Task.h"

// Dodges at full speed while the ship takes damage.
class TaskPilotAvoidDamage : public Task
{
public:
    TaskPilotAvoidDamage() : Task(TaskType_PilotAvoidDamage) {}
    int Run(Mobile* pilot, float dt) override;
};
