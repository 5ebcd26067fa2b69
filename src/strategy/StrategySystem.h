#pragma once
#include "core/Singleton.h"
#include "core/XML.h"
#include "strategy/FactionGoalList.h"

#include <map>

class Ship;

// Faction strategy.
class StrategySystem : public XML, public Singleton<StrategySystem>
{
public:
    StrategySystem();
    ~StrategySystem() override;

    void Init();
    void Update();
    // A station ship left the game: its faction's goals forget it.
    void RemoveUnitGoals(Ship* unit);
    // Whether the factions' strategy runs at all (off until the story turns
    // it on).
    bool IsStrategyEnabled() const { return m_strategyEnabled; }
    // Whether the faction was defeated (defeats come with the strategy
    // turn; none is yet).
    bool IsFactionDefeated(int faction) const { return false; }
    void SetStrategyEnabled(bool enabled) { m_strategyEnabled = enabled; }
    // The strategy holds still (a demo may ask for that).
    bool IsStrategyPaused() const;
    // Whether the strategy of the player's faction runs by itself; no longer
    // once the player commands his faction.
    bool IsPlayerFactionStrategyAutomated() const { return m_automatePlayerFactionStrategy; }
    // The goal list of a faction; null for no faction.
    FactionGoalList* GetFactionGoalList(int faction);
    void SetPlayerFactionStrategyAutomated(bool automated) { m_automatePlayerFactionStrategy = automated; }

private:
    bool m_strategyEnabled = false;
    std::map<int, FactionGoalList> m_goalLists;
    bool m_automatePlayerFactionStrategy = true;
};
