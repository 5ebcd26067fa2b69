#pragma once
#include "ai/Task.h"

// Refreshes the person's picture of enemies and friends in its scene.
class TaskQueryEnemyPositions : public Task
{
public:
    TaskQueryEnemyPositions() : Task(TaskType_QueryEnemyPositions) {}
    int Run(Mobile* person, float dt) override;
};
