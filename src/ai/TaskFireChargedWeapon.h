#pragma once
#include "ai/Task.h"

// Charges the gun and releases it at the target when the way is clear.
class TaskFireChargedWeapon : public Task
{
public:
    TaskFireChargedWeapon() : Task(TaskType_FireChargedWeapon) {}
    int Run(Mobile* person, float dt) override;
};
