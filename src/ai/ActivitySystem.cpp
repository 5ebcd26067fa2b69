#include "ai/ActivitySystem.h"

#include "core/LogSystem.h"

ActivitySystem::ActivitySystem() = default;

ActivitySystem::~ActivitySystem() = default;

void ActivitySystem::Init()
{
    LogMsg("ActivitySystem::Init", 3);
}
