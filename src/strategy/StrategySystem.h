#pragma once
#include <deque>
#include <map>
#include <set>
#include <string>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "strategy/FactionGoalList.h"

namespace Ogre
{
class Overlay;
class OverlayElement;
}
class Colony;
class Fleet;
class Mobile;
class Ship;

// The strategy of the four main factions: which faction's turn it is (one
// every 1.34 s of game time, in the order 1, 2, 3, 4), when the strategy
// holds still, which factions are defeated, the automatic building of a
// commanding player's colonies and stations, the recent commands of each
// faction and the developer's debug overlay.
class StrategySystem : public XML, public SavedSystem, public Singleton<StrategySystem>
{
public:
    StrategySystem();
    ~StrategySystem() override;

    // Logs, installs the strategy's event handlers and finds the debug
    // overlay (hidden).
    void Init();
    void Update();
    // A station ship left the game: its faction's goals forget it.
    void RemoveUnitGoals(Ship* unit);
    // Whether the factions' strategy runs at all (off until the story turns
    // it on).
    bool IsStrategyEnabled() const { return m_strategyEnabled; }
    void SetStrategyEnabled(bool enabled) { m_strategyEnabled = enabled; }
    // The strategy holds still during a demo, without a player person, in a
    // dream, on a planet that is no resource planet and in a distant galaxy.
    bool IsStrategyPaused() const;
    // Whether the strategy of the player's faction runs by itself; no longer
    // once the player commands his faction.
    bool IsPlayerFactionStrategyAutomated() const { return m_automatePlayerFactionStrategy; }
    void SetPlayerFactionStrategyAutomated(bool automated) { m_automatePlayerFactionStrategy = automated; }
    // While set, fleets are not launched by the factions' goals.
    bool IsGateFleetLaunch() const { return m_gateFleetLaunch; }
    void SetGateFleetLaunch(bool gate) { m_gateFleetLaunch = gate; }
    // The goal list of a faction, made empty on first use; null for no
    // faction.
    FactionGoalList* GetFactionGoalList(int faction);

    // The faction whose turn has come: 1, 2, 3, 4 in turn, one every 1.34 s;
    // 0 while the next turn is not due.
    int GetNextFactionToUpdate();
    static constexpr float kTurnPeriod = 1.34f;

    bool IsFactionDefeated(int faction) const { return m_defeated.count(faction) != 0; }
    // Every main faction (4, 1, 2, 3) left with no station and no colony is
    // defeated.
    void CheckForDefeatedFactions();
    // Marks the faction defeated and announces it to the player five seconds
    // later.
    void DefeatFaction(int faction);
    const std::set<int>& GetDefeatedFactions() const { return m_defeated; }

    // Whether goals with that CommandType are switched off: fleet launches
    // while gated, battleships, air support and mechs until their techs are
    // unlocked, observatories below the player's rank 5.
    bool IsCommandDisabled(int command) const;
    // The resources a faction keeps back for ships: 20 of them.
    int GetShipReserve() const;

    // A commanding player's colonies and fleets marked for automatic
    // building order what they can.
    void AutoBuildCommandedUnits();
    void AutoBuildColony(Colony* colony);
    void AutoBuildStation(Fleet* fleet);

    // A command given for a faction (through a unit, or none), kept among
    // the faction's last four; the last message of a goal carried out.
    void RecordCommand(const Mobile* unit, int faction, int command, const std::string& message);
    struct CommandRecord
    {
        std::string unitName;
        int command = 0;
        std::string message;
        float time = 0.0f;
    };
    const std::deque<CommandRecord>& GetCommandHistory(int faction) { return m_commandHistory[faction]; }
    static constexpr size_t kKeptCommands = 4;

    // The developer's overlay of the factions' resources, colonies,
    // stations, commands and goals.
    void ToggleDebugOverlay();
    void SetDebugOverlayVisible(bool visible);
    bool IsDebugOverlayVisible() const { return m_debugOverlayVisible; }
    void UpdateDebugOverlay();
    // The overlay's text of a faction, one item a line.
    std::string GetFactionDebugText(int faction);

    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override;
    template <class Io>
    void Fields(Io& io);

private:
    bool m_strategyEnabled = false;
    bool m_automatePlayerFactionStrategy = true;
    std::set<int> m_defeated;
    std::map<int, FactionGoalList> m_goalLists;
    float m_timeLastUpdate = -1.0f;
    int m_nextFactionToUpdate = 0;
    bool m_gateFleetLaunch = false;
    std::map<int, std::deque<CommandRecord>> m_commandHistory;
    std::map<int, std::string> m_lastCommandMessage;
    Ogre::Overlay* m_debugOverlay = nullptr;
    bool m_debugOverlayVisible = false;
};
