#include "combat/CombatSystem.h"

#include "core/LogSystem.h"

CombatSystem::CombatSystem() = default;

CombatSystem::~CombatSystem() = default;

void CombatSystem::Init()
{
    LogMsg("CombatSystem::Init", 3);
}

void CombatSystem::Update() {}
