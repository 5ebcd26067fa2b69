#include "ai/FlightSystem.h"

#include "core/LogSystem.h"

FlightSystem::FlightSystem() = default;

FlightSystem::~FlightSystem() = default;

void FlightSystem::Init()
{
    LogMsg("FlightSystem::Init", 3);
}

void FlightSystem::Update() {}
