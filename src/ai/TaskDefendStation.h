#pragma once
#include "ai/Task.h"

// Waits in front of the home station while it sees enemies; done when it
// sees none.
class TaskDefendStation : public Task
{
public:
    TaskDefendStation() : Task(TaskType_DefendStation) {}
    int Run(Mobile* mobile, float dt) override;
    // The steps, the same wherever the ship is.
    int RunOffScene(Mobile* mobile, float dt) override;
};
