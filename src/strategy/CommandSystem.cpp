#include "strategy/CommandSystem.h"

#include "core/LogSystem.h"

CommandSystem::CommandSystem() = default;

CommandSystem::~CommandSystem() = default;

void CommandSystem::Init()
{
    LogMsg("CommandSystem::Init", 3);
}

void CommandSystem::Update() {}

Ship* CommandSystem::CreateStationAtPlanet(Planet* planet, int faction)
{
    LogErr("CommandSystem::CreateStationAtPlanet: stations cannot be founded yet", 2);
    return nullptr;
}

bool CommandSystem::StationBuildShip(MID stationShip, std::string& message, bool checkOnly)
{
    message = "STATION_CANNOT_BUILD";
    LogErr("CommandSystem::StationBuildShip: stations cannot build ships yet", 2);
    return false;
}
