#pragma once
#include "ai/Task.h"

// A ghost shadows the player while he stays near its haunt, and walks back
// there when he leaves.
class TaskLobeFlayerGhostFollow : public Task
{
public:
    TaskLobeFlayerGhostFollow() : Task(TaskType_LobeFlayerGhostFollow) {}
    int Run(Mobile* mobile, float dt) override;
};
