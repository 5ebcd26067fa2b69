#pragma once
#include "core/Singleton.h"
#include "core/XML.h"
#include "strategy/FactionGoalList.h"

#include <deque>
#include <map>
#include <set>
#include <string>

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
    void SetStrategyEnabled(bool enabled) { m_strategyEnabled = enabled; }
    // The strategy holds still (a demo may ask for that).
    bool IsStrategyPaused() const;
    // Whether the strategy of the player's faction runs by itself; no longer
    // once the player commands his faction.
    bool IsPlayerFactionStrategyAutomated() const { return m_automatePlayerFactionStrategy; }
    // The goal list of a faction; null for no faction.
    FactionGoalList* GetFactionGoalList(int faction);
    void SetPlayerFactionStrategyAutomated(bool automated) { m_automatePlayerFactionStrategy = automated; }
    // A faction that lost its last station and colony is defeated for the
    // rest of the game.
    bool IsFactionDefeated(int faction) const { return m_defeatedFactions.count(faction) != 0; }
    void DefeatFaction(int faction);
    // A command the faction carried out, kept for its debug overlay: the
    // name of the unit that gave it (empty for none), the CommandType, the
    // detail and the game time, the last four.
    void RecordCommand(const std::string& unitName, int faction, int command, const std::string& detail);

private:
    bool m_strategyEnabled = false;
    std::map<int, FactionGoalList> m_goalLists;
    std::set<int> m_defeatedFactions;
    struct CommandRecord
    {
        std::string unit;
        int command = 0;
        std::string detail;
        float time = 0.0f;
    };
    std::map<int, std::deque<CommandRecord>> m_commandHistory;
    bool m_automatePlayerFactionStrategy = true;
};
