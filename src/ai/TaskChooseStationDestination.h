#pragma once
#include "ai/Task.h"

// Picks a free walking destination of the person's station (stepping out of
// the drop ship he came in first) and plans the way there.
class TaskChooseStationDestination : public Task
{
public:
    TaskChooseStationDestination() : Task(TaskType_ChooseStationDestination) {}
    int Run(Mobile* mobile, float dt) override;
};
