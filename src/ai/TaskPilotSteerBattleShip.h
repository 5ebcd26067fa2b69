#pragma once
#include "ai/Task.h"

// A battleship's pattern: brake, move across the enemy, roll; and away from stations.
class TaskPilotSteerBattleShip : public Task
{
public:
    TaskPilotSteerBattleShip() : Task(TaskType_PilotSteerBattleShip) {}
    int Run(Mobile* pilot, float dt) override;
};
