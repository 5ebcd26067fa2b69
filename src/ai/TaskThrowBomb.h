#pragma once
#include "ai/Task.h"

// Winds up a bomb and throws it when the throw is clear.
class TaskThrowBomb : public Task
{
public:
    TaskThrowBomb() : Task(TaskType_ThrowBomb) {}
    int Run(Mobile* person, float dt) override;
};
