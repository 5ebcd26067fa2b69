#pragma once
#include "ai/Task.h"

// The pilot's tasks of a drop ship's delivery: leave the hangar, fly to the
// planet, take a drop spot, land, let the troops out, depart and dock at home
// again. Each asks the drop ship system for one step (ai/DropShipSteps.h);
// loading, leaving the dock and the way home take no time of their own, since
// the drop ship system places the drop ship when it launches and when it
// departs.
class TaskDropShipLoadTroops : public TaskAnywhere
{
public:
    TaskDropShipLoadTroops() : TaskAnywhere(TaskType_DropShipLoadTroops) {}
    int Run(Mobile* pilot, float dt) override;
};

class TaskDropShipExitDock : public Task
{
public:
    TaskDropShipExitDock() : Task(TaskType_DropShipExitDock) {}
    int Run(Mobile* pilot, float dt) override;
    int RunOffScene(Mobile* pilot, float dt) override;
};

class TaskDropShipPathToPlanet : public Task
{
public:
    TaskDropShipPathToPlanet() : Task(TaskType_DropShipPathToPlanet) {}
    int Run(Mobile* pilot, float dt) override;
    int RunOffScene(Mobile* pilot, float dt) override;
};

class TaskDropShipSelectDropSpot : public Task
{
public:
    TaskDropShipSelectDropSpot() : Task(TaskType_DropShipSelectDropSpot) {}
    int Run(Mobile* pilot, float dt) override;
    int RunOffScene(Mobile* pilot, float dt) override;
};

class TaskDropShipLand : public Task
{
public:
    TaskDropShipLand() : Task(TaskType_DropShipLand) {}
    int Run(Mobile* pilot, float dt) override;
    int RunOffScene(Mobile* pilot, float dt) override;
};

class TaskDropShipDisembark : public Task
{
public:
    TaskDropShipDisembark() : Task(TaskType_DropShipDisembark) {}
    int Run(Mobile* pilot, float dt) override;
    int RunOffScene(Mobile* pilot, float dt) override;
};

class TaskDropShipDepart : public Task
{
public:
    TaskDropShipDepart() : Task(TaskType_DropShipDepart) {}
    int Run(Mobile* pilot, float dt) override;
    int RunOffScene(Mobile* pilot, float dt) override;
};

class TaskDropShipPathToStation : public TaskAnywhere
{
public:
    TaskDropShipPathToStation() : TaskAnywhere(TaskType_DropShipPathToStation) {}
    int Run(Mobile* pilot, float dt) override;
};

class TaskDropShipEnterDock : public TaskAnywhere
{
public:
    TaskDropShipEnterDock() : TaskAnywhere(TaskType_DropShipEnterDock) {}
    int Run(Mobile* pilot, float dt) override;
};
