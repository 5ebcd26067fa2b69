#include "strategy/CommandSystem.h"

#include "core/LogSystem.h"

CommandSystem::CommandSystem() = default;

CommandSystem::~CommandSystem() = default;

void CommandSystem::Init()
{
    LogMsg("CommandSystem::Init", 3);
}

void CommandSystem::Update() {}
