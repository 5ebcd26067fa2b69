#pragma once
#include "ai/Task.h"

// Reloads the gun once its magazine is empty.
class TaskReloadWeapon : public Task
{
public:
    TaskReloadWeapon() : Task(TaskType_ReloadWeapon) {}
    int Run(Mobile* person, float dt) override;
};
