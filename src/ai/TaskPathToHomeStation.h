#pragma once
#include "ai/Task.h"

// Flies the pilot's ship home along the same stages and reports done once it
// is within docking reach; while the player commands the faction the ship
// is taken home at once instead.
class TaskPathToHomeStation : public TaskAnywhere
{
public:
    TaskPathToHomeStation() : TaskAnywhere(TaskType_PathToHomeStation) {}
    int Run(Mobile* mobile, float dt) override;
};
