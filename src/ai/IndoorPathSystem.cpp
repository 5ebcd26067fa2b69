#include "ai/IndoorPathSystem.h"

#include "core/LogSystem.h"

IndoorPathSystem::IndoorPathSystem() = default;

IndoorPathSystem::~IndoorPathSystem() = default;

void IndoorPathSystem::Init()
{
    LogMsg("IndoorPathSystem::Init", 3);
}
