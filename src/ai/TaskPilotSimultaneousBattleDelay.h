#pragma once
#include "ai/Task.h"

// Holds an unseen AI ship back while the player's ship fights.
class TaskPilotSimultaneousBattleDelay : public Task
{
public:
    TaskPilotSimultaneousBattleDelay() : Task(TaskType_PilotSimultaneousBattleDelay) {}
    int Run(Mobile* pilot, float dt) override;
};
