#include "strategy/StrategySystem.h"

#include "core/GameRun.h"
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
    return GameRun::Get()->IsStrategyPaused();
}

FactionGoalList* StrategySystem::GetFactionGoalList(int faction)
{
    if (faction <= 0)
        return nullptr;
    return &m_goalLists[faction];
}
