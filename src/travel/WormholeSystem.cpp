#include "travel/WormholeSystem.h"

#include "core/LogSystem.h"

WormholeSystem::WormholeSystem() = default;

WormholeSystem::~WormholeSystem() = default;

void WormholeSystem::Init()
{
    LogMsg("WormholeSystem::Init", 3);
}
