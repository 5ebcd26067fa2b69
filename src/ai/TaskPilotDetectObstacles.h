#pragma once
#include "ai/Task.h"

// Looks for something in the ship's way (off the scene too).
class TaskPilotDetectObstacles : public Task
{
public:
    TaskPilotDetectObstacles() : Task(TaskType_PilotDetectObstacles) {}
    int Run(Mobile* pilot, float dt) override;
    int RunOffScene(Mobile* pilot, float dt) override;
};
