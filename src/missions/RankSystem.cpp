#include "missions/RankSystem.h"

#include "core/LogSystem.h"

RankSystem::RankSystem() = default;

RankSystem::~RankSystem() = default;

void RankSystem::Init()
{
    LogMsg("RankSystem::Init", 3);
}
