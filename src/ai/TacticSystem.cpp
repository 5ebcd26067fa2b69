#include "ai/TacticSystem.h"

#include "core/LogSystem.h"

TacticSystem::TacticSystem() = default;

TacticSystem::~TacticSystem() = default;

void TacticSystem::Init()
{
    LogMsg("TacticSystem::Init", 3);
}
