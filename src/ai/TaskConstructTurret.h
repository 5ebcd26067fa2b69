#pragma once
#include "ai/Task.h"

// Builds the turret from the kit at the spot.
class TaskConstructTurret : public Task
{
public:
    TaskConstructTurret() : Task(TaskType_ConstructTurret) {}
    int Run(Mobile* person, float dt) override;
};
