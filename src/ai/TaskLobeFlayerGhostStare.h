#pragma once
#include "ai/Task.h"

// A ghost faces the player and roars at him when he comes close.
class TaskLobeFlayerGhostStare : public Task
{
public:
    TaskLobeFlayerGhostStare() : Task(TaskType_LobeFlayerGhostStare) {}
    int Run(Mobile* mobile, float dt) override;
};
