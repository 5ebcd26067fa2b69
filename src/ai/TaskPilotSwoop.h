#pragma once
#include "ai/Task.h"

// Flies on past the target after a close pass before turning back.
class TaskPilotSwoop : public Task
{
public:
    TaskPilotSwoop() : Task(TaskType_PilotSwoop) {}
    int Run(Mobile* pilot, float dt) override;
};
