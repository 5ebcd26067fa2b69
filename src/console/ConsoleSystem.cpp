#include "console/ConsoleSystem.h"

#include "core/LogSystem.h"

ConsoleSystem::ConsoleSystem() = default;

ConsoleSystem::~ConsoleSystem() = default;

void ConsoleSystem::Init()
{
    LogMsg("ConsoleSystem::Init", 3);
}

void ConsoleSystem::Tick() {}
