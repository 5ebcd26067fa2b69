#pragma once
#include "ai/Task.h"

// Lets loose the effect a weapon stored up.
class TaskUnleashStoredEffect : public Task
{
public:
    TaskUnleashStoredEffect() : Task(TaskType_UnleashStoredEffect) {}
    int Run(Mobile* person, float dt) override;
};
