#include "travel/DropShipSystem.h"

#include "core/LogSystem.h"

DropShipSystem::DropShipSystem() = default;

DropShipSystem::~DropShipSystem() = default;

void DropShipSystem::Init()
{
    LogMsg("DropShipSystem::Init", 3);
}

void DropShipSystem::Update() {}

void DropShipSystem::UpdateRetreatCountdown() {}
