#pragma once
#include "ai/Task.h"

// Stands at the destination, facing what is there, until it is time to go.
class TaskPauseAtStationDestination : public Task
{
public:
    TaskPauseAtStationDestination() : Task(TaskType_PauseAtStationDestination) {}
    int Run(Mobile* mobile, float dt) override;
};
