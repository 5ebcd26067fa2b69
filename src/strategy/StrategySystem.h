#pragma once
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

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
    // A command unit (a colony's planet, a station ship) left the game: its
    // faction's goals forget it. Answers the number of goals removed.
    int RemoveUnitGoals(const Mobile* unit);
    // A planet or station ship of a main faction: what carries goals.
    bool IsCommandUnit(const Mobile* mobile) const;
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

    // --- Goal lists -----------------------------------------------------------
    // A new game: every main faction (1, 4, 2, 3) gets its faction-wide goals.
    void RebuildAllGoals();
    void RebuildFactionGoals(int faction);
    // Stations and planets of the faction that carry no goals yet get theirs.
    void EnsureCommandUnitGoals(int faction, const std::vector<Mobile*>& stations, const std::vector<Mobile*>& planets);
    // A planet gets the goals of a colony, a station ship those of a station.
    void CreateCommandUnitGoals(Mobile* unit);

    // --- A faction's turn --------------------------------------------------------
    // Scores every goal of the faction (stations and planets are its command
    // units), then carries out the best ones as far as its resources go.
    void EvaluateFactionGoals(int faction, const std::vector<Mobile*>& stations, const std::vector<Mobile*>& planets);
    int EvaluateGoal(int faction, Goal& goal, const std::vector<Mobile*>& stations,
                     const std::vector<Mobile*>& planets);
    void ExecuteFactionGoals(int faction);
    // The best free resource planet to found a colony on, and the best
    // planet to build a station at; null for none.
    Mobile* FindPlanetToColonize(int faction);
    Mobile* FindPlanetForStation(int faction);
    int ScoreColonizationPlanet(int faction, const Mobile* planet);
    int ScoreStationPlanet(int faction, const Mobile* planet);
    // The best target of a station's invasion force (a hostile colony's
    // planet) and of its fleet (a hostile station ship), with its score; 0
    // and no target when there is none worth it. nS: the faction's stations.
    int ScoreInvasionTarget(int stations, const Mobile* station, MID& target);
    int ScoreAttackTarget(int stations, const Mobile* station, MID& target);
    // The hostile station ships and colony planets the faction may go for:
    // those of its chosen enemy while it has a live hostile one.
    std::vector<Mobile*> GetAttackCandidates(int faction);
    std::vector<Mobile*> GetInvasionCandidates(int faction);
    // Station ships of a star system (by name) that stand in a FactionRelation
    // to the faction, and the same over the star systems joined to it by
    // wormholes.
    int CountStationsByRelation(const std::string& stellar, int faction, int relation) const;
    int CountConnectedStationsByRelation(int faction, int relation, const std::string& stellar) const;
    // The faction's own planets in a star system, and in those joined to it.
    int CountOwnPlanets(const std::string& stellar, int faction) const;
    int CountConnectedOwnPlanets(int faction, const std::string& stellar) const;
    // A quarter point a second since the player last finished a faction
    // mission or left a fleet, for the player's faction while he has
    // nothing to do.
    int GetPlayerIdleBonus(int faction) const;
    // What a goal's commands cost together, and whether the faction can pay
    // it and keep the reserve.
    int GetGoalCost(int goalType) const;
    bool CanAffordGoal(int faction, int goalType, int reserve) const;
    // A goal type with a switched-off command (or no description).
    bool IsGoalTypeDisabled(int goalType) const;
    const std::string& GetLastCommandMessage(int faction) { return m_lastCommandMessage[faction]; }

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
    // The overlay's text of the battles: the time, how many were fought,
    // and the twenty newest, oldest first.
    std::string GetEventDebugText() const;

    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override;
    template <class Io>
    void Fields(Io& io);

private:
    // Threat (hostile stations) and home support (own stations) around a
    // star system: twice those in it plus those joined to it.
    int Threat(int faction, const std::string& stellar) const;
    int HomeSupport(int faction, const std::string& stellar) const;
    // The score of one goal by its type, before its commands are checked.
    int ScoreGoal(int faction, Goal& goal, const std::vector<Mobile*>& stations, const std::vector<Mobile*>& planets);
    int ScoreFactionGoal(int faction, Goal& goal, const std::vector<Mobile*>& stations,
                         const std::vector<Mobile*>& planets);
    int ScoreStationGoal(int faction, const Goal& goal, Mobile* station);
    int ScoreColonyGoal(int faction, const Goal& goal, Mobile* planet);
    // How long ago the faction last did something, less ten minutes, a
    // tenth, within -40..40.
    static int TimeBonus(float last);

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
