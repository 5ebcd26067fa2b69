#pragma once
#include "ai/Task.h"

// Keeps away from the player while the summons fight.
class TaskWatchSummonFight : public Task
{
public:
    TaskWatchSummonFight() : Task(TaskType_WatchSummonFight) {}
    int Run(Mobile* person, float dt) override;
};
