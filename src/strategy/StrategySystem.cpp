#include "strategy/StrategySystem.h"

#include "app/DemoSystem.h"
#include "core/LogSystem.h"

StrategySystem::StrategySystem() = default;

StrategySystem::~StrategySystem() = default;

void StrategySystem::Init()
{
    LogMsg("StrategySystem::Init", 3);
}

void StrategySystem::Update() {}

// Factions set no goals until faction strategy exists.
void StrategySystem::RemoveUnitGoals(Ship* unit) {}

bool StrategySystem::IsStrategyPaused() const
{
    const DemoSystem* demo = DemoSystem::Get();
    return demo && demo->IsStrategyPaused();
}
