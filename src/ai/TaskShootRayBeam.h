#pragma once
#include "ai/Task.h"

// Burns the target with the ray.
class TaskShootRayBeam : public Task
{
public:
    TaskShootRayBeam() : Task(TaskType_ShootRayBeam) {}
    int Run(Mobile* person, float dt) override;
};
