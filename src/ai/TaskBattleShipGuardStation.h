#pragma once
#include "ai/Task.h"

// Keeps the battleship at its station's guard point.
class TaskBattleShipGuardStation : public TaskAnywhere
{
public:
    TaskBattleShipGuardStation() : TaskAnywhere(TaskType_BattleShipGuardStation) {}
    int Run(Mobile* mobile, float dt) override;
};
