#include "ai/PathSystem.h"

#include "core/LogSystem.h"

PathSystem::PathSystem() = default;

PathSystem::~PathSystem() = default;

void PathSystem::Init()
{
    LogMsg("PathSystem::Init", 3);
}
