#pragma once
#include "ai/Task.h"

// Keeps a worker standing at his place, facing ahead.
class TaskFaceWork : public Task
{
public:
    TaskFaceWork() : Task(TaskType_FaceWork) {}
    int Run(Mobile* mobile, float dt) override;
};
