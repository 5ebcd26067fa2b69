#pragma once
#include "ai/Task.h"

// Jumps the alien fighter to the station it invades and keeps it there.
class TaskAlienFighterInvadeStation : public TaskAnywhere
{
public:
    TaskAlienFighterInvadeStation() : TaskAnywhere(TaskType_AlienFighterInvadeStation) {}
    int Run(Mobile* mobile, float dt) override;
};
