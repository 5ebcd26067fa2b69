#include "travel/DockSystem.h"

#include "core/LogSystem.h"

DockSystem::DockSystem() = default;

DockSystem::~DockSystem() = default;

void DockSystem::Init()
{
    LogMsg("DockSystem::Init", 3);
}
