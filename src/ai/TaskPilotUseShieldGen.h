#pragma once
#include "ai/Task.h"

// Fires the shield generator when the ship's health runs low.
class TaskPilotUseShieldGen : public Task
{
public:
    TaskPilotUseShieldGen() : Task(TaskType_PilotUseShieldGen) {}
    int Run(Mobile* pilot, float dt) override;
};
