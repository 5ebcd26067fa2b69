#include "fleets/AlienInvasionSystem.h"

#include "core/LogSystem.h"

AlienInvasionSystem::AlienInvasionSystem() = default;

AlienInvasionSystem::~AlienInvasionSystem() = default;

void AlienInvasionSystem::Init()
{
    LogMsg("AlienInvasionSystem::Init", 3);
}

void AlienInvasionSystem::Update() {}

// No alien fleet holds ships until the invasion exists.
void AlienInvasionSystem::OnShipRemoved(Ship* ship) {}
