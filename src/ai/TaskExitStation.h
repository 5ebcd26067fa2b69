#pragma once
#include "ai/Task.h"

// Gets the ship out of the station it is parked in: onto the dock's launch
// queue, or straight out when it is already beyond the station's rooms.
class TaskExitStation : public TaskAnywhere
{
public:
    TaskExitStation() : TaskAnywhere(TaskType_ExitStation) {}
    int Run(Mobile* mobile, float dt) override;
};
