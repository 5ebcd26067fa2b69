#include "objects/ActionSystem.h"

#include "core/LogSystem.h"

ActionSystem::ActionSystem() = default;

ActionSystem::~ActionSystem() = default;

void ActionSystem::Init()
{
    LogMsg("ActionSystem::Init", 3);
}
