#include "strategy/ColonySystem.h"

#include "core/LogSystem.h"

ColonySystem::ColonySystem() = default;

ColonySystem::~ColonySystem() = default;

void ColonySystem::Init()
{
    LogMsg("ColonySystem::Init", 3);
}

void ColonySystem::Update() {}
