#pragma once
#include "ai/Task.h"

// Keeps the ship still in its star system (or on course in a tunnel or a
// jump).
class TaskIdleShip : public TaskAnywhere
{
public:
    TaskIdleShip() : TaskAnywhere(TaskType_IdleShip) {}
    int Run(Mobile* mobile, float dt) override;
};
