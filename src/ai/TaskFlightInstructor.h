#pragma once
#include "ai/Task.h"

// The tutorial's instructor flying with the player's ship through the steps
// of the flight instruction.
class TaskFlightInstructor : public TaskAnywhere
{
public:
    TaskFlightInstructor() : TaskAnywhere(TaskType_FlightInstructor) {}
    int Run(Mobile* mobile, float dt) override;
};
