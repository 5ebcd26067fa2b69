#pragma once
#include "ai/Task.h"

// Flies the pilot's ship across the galaxy to the activity's target, from
// wormhole to wormhole by the route's stages, and stays there braking.
class TaskPathToTarget : public TaskAnywhere
{
public:
    TaskPathToTarget() : TaskAnywhere(TaskType_PathToTarget) {}
    int Run(Mobile* mobile, float dt) override;
};
