#pragma once
#include "ai/Task.h"

// An empty step: the odds are read from the enemy picture.
class TaskAssessOdds : public Task
{
public:
    TaskAssessOdds() : Task(TaskType_AssessOdds) {}
    int Run(Mobile* person, float dt) override;
};
