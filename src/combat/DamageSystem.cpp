#include "combat/DamageSystem.h"

#include "core/LogSystem.h"

DamageSystem::DamageSystem() = default;

DamageSystem::~DamageSystem() = default;

void DamageSystem::Init()
{
    LogMsg("DamageSystem::Init", 3);
}
