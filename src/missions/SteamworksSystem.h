#pragma once
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

namespace stats
{
class UserStats;
struct UserStatsReceived;
}

// The player's achievements and the game's statistic counters, kept in step
// with the statistics store in the user's data folder (platform/stats).
// Nothing is counted, set or stored until the store has answered a request
// for the current statistics with this game's values.
class SteamworksSystem : public XML, public Singleton<SteamworksSystem>
{
public:
    // This game's application id, which the store's answers carry.
    static constexpr unsigned kAppId = 483710;
    // The statistics, in the order they are read and stored.
    enum Stat
    {
        Stat_TroopsDefeated,
        Stat_MechsDestroyed,
        Stat_TurretsDestroyed,
        Stat_FliersDestroyed,
        Stat_BuildingsDestroyed,
        Stat_ShipsDestroyed,
        Stat_StationsDestroyed,
        Stat_BattleshipsDestroyed,
        Stat_BeastsDefeated,
        Stat_AliensDefeated,
        Stat_RunesDiscovered,
        Stat_StimsConsumed,
        Stat_StellarsVisited,
        Stat_Count
    };
    // The store's name of a statistic ("Ships Destroyed").
    static const char* GetStatName(int stat);

    SteamworksSystem();
    ~SteamworksSystem() override;

    // Opens the store in the user's local data folder.
    void Init();
    // Opens the store file at the path (none: no store, as when the service
    // is not running).
    void OpenStore(const std::string& path);
    // Delivers the store's answers to earlier requests; called every frame.
    void RunCallbacks();
    // Asks the store for the current statistics.
    void RequestStats();
    void OnUserStatsReceived(const stats::UserStatsReceived& result);
    bool IsStatsRequested() const { return m_statsRequested; }
    bool HaveStatsBeenReceived() const { return m_statsReceived; }
    bool HaveStatsChanged() const { return m_statsChanged; }

    // Sets an achievement by name; false (and nothing logged) before the
    // statistics were received.
    bool SetAchievement(const std::string& name);
    // Whether the store holds the achievement as achieved.
    bool IsAchievementSet(const std::string& name) const;
    // Clears an achievement by name, the log line only when asked for.
    bool ClearAchievement(const std::string& name, bool log = true);
    // Once received: every achievement cleared, without log lines.
    void ClearAllAchievements();
    // Once received: "name: 1" (achieved) or "name: 0" per achievement.
    std::string GetAchievementList() const;
    // Once received: every statistic back to 0 (achievements stay set).
    void ClearAllStats();
    // Each statistic's name and its counter, one line each.
    std::string LogStats() const;
    // Whether the store answered with this game's statistics.
    bool IsUserStatsAvailable() const { return m_store && m_statsReceived; }

    // One more of a statistic, once the statistics were received.
    void AddTroopDefeated() { Add(Stat_TroopsDefeated); }
    void AddMechDestroyed() { Add(Stat_MechsDestroyed); }
    void AddTurretDestroyed() { Add(Stat_TurretsDestroyed); }
    void AddFlierDestroyed() { Add(Stat_FliersDestroyed); }
    void AddBuildingDestroyed() { Add(Stat_BuildingsDestroyed); }
    void AddShipDestroyed() { Add(Stat_ShipsDestroyed); }
    void AddStationDestroyed() { Add(Stat_StationsDestroyed); }
    void AddBattleshipDestroyed() { Add(Stat_BattleshipsDestroyed); }
    void AddBeastDefeated() { Add(Stat_BeastsDefeated); }
    void AddAlienDefeated() { Add(Stat_AliensDefeated); }
    void AddRuneDiscovered() { Add(Stat_RunesDiscovered); }
    void AddStimConsumed() { Add(Stat_StimsConsumed); }
    // The stellars visited rise to n when n is more.
    void RaiseStellarsVisited(int n);
    int GetStat(int stat) const { return m_stats[stat]; }

    // Writes every statistic and the achievements to the store; false before
    // the statistics were received or when the store fails.
    bool Store();
    // Store, when something changed since the last successful store.
    void StoreIfChanged();

private:
    void Add(int stat);

    std::unique_ptr<stats::UserStats> m_store;
    int m_stats[Stat_Count] = {};
    bool m_statsChanged = false;
    bool m_statsRequested = false;
    bool m_statsReceived = false;
};
