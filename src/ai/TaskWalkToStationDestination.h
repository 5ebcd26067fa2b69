#pragma once
#include "ai/Task.h"

// Walks the planned way to the destination, keeping to one side of it,
// stepping round other people and out of jams, and stops on the spot.
class TaskWalkToStationDestination : public Task
{
public:
    TaskWalkToStationDestination() : Task(TaskType_WalkToStationDestination) {}
    int Run(Mobile* mobile, float dt) override;
};
