#include "strategy/StrategySystem.h"

#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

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

void StrategySystem::DefeatFaction(int faction)
{
    GAME_ASSERT(!IsFactionDefeated(faction));
    m_defeatedFactions.insert(faction);
}

void StrategySystem::RecordCommand(const std::string& unitName, int faction, int command, const std::string& detail)
{
    std::deque<CommandRecord>& history = m_commandHistory[faction];
    history.push_back({unitName, command, detail, TimeSystem::Get()->GetGameTime()});
    while (history.size() > 4)
        history.pop_front();
}
