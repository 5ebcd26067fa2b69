#include "combat/DetectSystem.h"

#include "core/LogSystem.h"

DetectSystem::DetectSystem() = default;

DetectSystem::~DetectSystem() = default;

void DetectSystem::Init()
{
    LogMsg("DetectSystem::Init", 3);
}
