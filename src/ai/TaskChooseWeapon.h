#pragma once
#include "ai/Task.h"

// Selects a weapon of the fire type the running tactic fights with.
class TaskChooseWeapon : public Task
{
public:
    TaskChooseWeapon() : Task(TaskType_ChooseWeapon) {}
    int Run(Mobile* person, float dt) override;
};
