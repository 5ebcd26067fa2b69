#pragma once
#include "ai/Task.h"

// Flies the ship to its home station and into its dock's queue until the beam
// pulls it inside.
class TaskEnterStation : public TaskAnywhere
{
public:
    TaskEnterStation() : TaskAnywhere(TaskType_EnterStation) {}
    int Run(Mobile* mobile, float dt) override;
};
