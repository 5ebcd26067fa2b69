#pragma once
#include "ai/Task.h"

// Keeps beside the leader: on his right, or his left for the wild.
class TaskFollowLeader : public Task
{
public:
    TaskFollowLeader() : Task(TaskType_FollowLeader) {}
    int Run(Mobile* mobile, float dt) override;
};
