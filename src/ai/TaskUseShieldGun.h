#pragma once
#include "ai/Task.h"

// Holds the shield gun up against the incoming fire.
class TaskUseShieldGun : public Task
{
public:
    TaskUseShieldGun() : Task(TaskType_UseShieldGun) {}
    int Run(Mobile* person, float dt) override;
};
