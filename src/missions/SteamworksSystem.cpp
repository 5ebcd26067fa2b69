/*
 * Counts the player's deeds in memory and passes them, with the achievements, to a
 * stats::UserStats store. OpenStore creates the store, RequestStats asks it for the saved values,
 * and RunCallbacks must then be called so that the answer can reach OnUserStatsReceived. Until
 * that sets m_statsReceived, counting, storing and changing achievements are refused, so that
 * fresh zeros cannot overwrite saved counts. Counting touches only m_stats and m_statsChanged;
 * Store copies the counters out.
 */
#include "missions/SteamworksSystem.h"

#include <vector>

#include "core/GameTitle.h"
#include "core/LogSystem.h"
#include "core/Numbers.h"
#include "missions/AccomplishmentsSystem.h"
#include "platform/os/Os.h"
#include "platform/stats/UserStats.h"

namespace
{
// A name's position is its Stat value, here and in kStatTextNames, so a new counter needs its
// entry at the same place in both. An entry left out at the end would be a null pointer.
const char* const kStatNames[SteamworksSystem::Stat_Count] = {
    "Troops Defeated",  "Mechs Destroyed",    "Turrets Destroyed",     "Fliers Destroyed", "Buildings Destroyed",
    "Ships Destroyed",  "Stations Destroyed", "Battleships Destroyed", "Beasts Defeated",  "Aliens Defeated",
    "Runes Discovered", "Stims Consumed",     "Stellars Visited"};
// How the console's statistics text names the counters.
const char* const kStatTextNames[SteamworksSystem::Stat_Count] = {
    "m_nTroopsDefeated = ",     "m_nMechsDestroyed = ", "m_nTurretsDestroyed = ",  "m_nFliersDestroyed = ",
    "m_nBuildingsDestroyed = ", "m_nShipsDestroyed = ", "m_nStationsDestroyed = ", "m_nBattleshipsDestroyed = ",
    "m_nBeastsDefeated = ",     "m_nAliensDefeated = ", "m_nRunesDiscovered = ",   "m_nStimsConsumed = ",
    "m_nStellarsVisited = "};
}  // namespace

const char* SteamworksSystem::GetStatName(int stat)
{
    return stat >= 0 && stat < Stat_Count ? kStatNames[stat] : "";
}

SteamworksSystem::SteamworksSystem() = default;

SteamworksSystem::~SteamworksSystem() = default;

void SteamworksSystem::Init()
{
    LogMsg("SteamworksSystem::Init", 3);
    const std::string localData = os::GetLocalDataFolder();
    // Without a local data folder the path is empty, and OpenStore then leaves the system without
    // a store.
    OpenStore(localData.empty() ? std::string() : localData + "/" + kGameTitle + "/stats.txt");
}

void SteamworksSystem::OpenStore(const std::string& path)
{
    // The old store goes first, so an empty path also serves to close it.
    m_store.reset();
    if (path.empty())
        return;
    std::vector<std::string> statNames;
    for (int stat = 0; stat < Stat_Count; ++stat)
        statNames.push_back(GetStatName(stat));
    std::vector<std::string> achievementNames;
    for (int type = Accomplishment_None + 1; type < Accomplishment_Count; ++type)
        achievementNames.push_back(AccomplishmentsSystem::GetAccomplishmentName(type));
    m_store = std::make_unique<stats::UserStats>(path, kAppId, statNames, achievementNames);
    m_store->SetWarningHandler([](const std::string& text) { LogErr("SteamworksSystem: " + text); });
    // The callback captures this, so the system must stay at its address as long as the store can
    // call it.
    m_store->SetStatsReceivedCallback([this](const stats::UserStatsReceived& result) { OnUserStatsReceived(result); });
}

void SteamworksSystem::RunCallbacks()
{
    if (m_store)
        m_store->RunCallbacks();
}

void SteamworksSystem::RequestStats()
{
    if (!m_store)
    {
        LogMsg("Failed to call RequestCurrentStats - steamworks is not loaded", 2);
        // Without a store there is nothing to ask again.
        m_statsRequested = true;
        return;
    }
    LogMsg("calling RequestCurrentStats", 2);
    // A refused request leaves the flag false, so that code testing it can ask again.
    m_statsRequested = m_store->RequestCurrentStats();
}

void SteamworksSystem::OnUserStatsReceived(const stats::UserStatsReceived& result)
{
    LogMsg("SteamworksSystem::OnUserStatsReceived", 2);
    if (!m_store)
        return;
    // The whole low half must equal the app id cut to 24 bits, and the high half must be 0. For an
    // app id of 1000, the game id 1000 passes, while 1000 + 2^24 and 1000 + 2^32 are turned away.
    const uint32_t low = static_cast<uint32_t>(result.gameId & 0xFFFFFFFFu);
    const uint32_t high = static_cast<uint32_t>(result.gameId >> 32);
    if (low != (m_store->GetAppID() & 0xFFFFFFu) || high != 0)
    {
        LogMsg("SteamworksSystem::OnUserStatsReceived - wrong game", 2);
        return;
    }
    if (result.result != stats::Result_OK)
    {
        LogMsg("SteamworksSystem::OnUserStatsReceived - failure, error code " + std::to_string(result.result), 2);
        return;
    }
    m_statsReceived = true;
    bool all = true;
    // GetStat stands left of the && so that it runs for every counter; the other way round, the
    // first failure would skip all the later reads.
    for (int stat = 0; stat < Stat_Count; ++stat)
        all = m_store->GetStat(GetStatName(stat), &m_stats[stat]) && all;
    if (!all)
        GAME_ASSERT_FAIL();
}

bool SteamworksSystem::SetAchievement(const std::string& name)
{
    if (!m_statsReceived)
        return false;
    std::string line = "SteamworksSystem::SetAchievement: " + name;
    bool success = false;
    if (!m_store)
        line += " - FAILURE: !SteamUserStats";
    else if ((success = m_store->SetAchievement(name)))
        line += " - SUCCESS";
    else
        line += " - FAILURE: !SetAchievement";
    LogMsg(line, 2);
    return success;
}

bool SteamworksSystem::IsAchievementSet(const std::string& name) const
{
    bool achieved = false;
    // Unlike the setters, this does not wait for m_statsReceived; no store or a failed read counts
    // as not set.
    return m_store && m_store->GetAchievement(name, &achieved) && achieved;
}

bool SteamworksSystem::ClearAchievement(const std::string& name, bool log)
{
    if (!m_statsReceived)
        return false;
    std::string line = "SteamworksSystem::ClearAchievement: " + name;
    bool success = false;
    if (!m_store)
        line += " - FAILURE: !SteamUserStats";
    else if ((success = m_store->ClearAchievement(name)))
        line += " - SUCCESS";
    else
        line += " - FAILURE: !ClearAchievement";
    if (log)
        LogMsg(line, 2);
    return success;
}

void SteamworksSystem::ClearAllAchievements()
{
    if (!m_statsReceived || !m_store)
        return;
    for (const std::string& name : m_store->GetAchievementNames())
        m_store->ClearAchievement(name);
}

std::string SteamworksSystem::GetAchievementList() const
{
    std::string text;
    if (!m_statsReceived || !m_store)
        return text;
    for (const std::string& name : m_store->GetAchievementNames())
    {
        bool achieved = false;
        const bool read = m_store->GetAchievement(name, &achieved);
        // An achievement that cannot be read is listed as 0, the same as one not yet earned.
        text += name + ": " + (read && achieved ? "1" : "0") + "\n";
    }
    return text;
}

void SteamworksSystem::ClearAllStats()
{
    // The counters in memory are zeroed only after the store has reset its own, so a refusal
    // leaves them as they were.
    if (!m_statsReceived || !m_store || !m_store->ResetAllStats(false))
        return;
    for (int& counter : m_stats)
        counter = 0;
    LogMsg("SteamworksSystem::ClearAllStats - success", 2);
}

std::string SteamworksSystem::LogStats() const
{
    std::string text;
    // The text is returned, not logged, with one line per counter such as "m_nTroopsDefeated = 3".
    // Before the stats arrive it shows whatever m_stats holds.
    for (int stat = 0; stat < Stat_Count; ++stat)
        text += std::string(kStatTextNames[stat]) + std::to_string(m_stats[stat]) + "\n";
    return text;
}

// The index is not checked: stat must lie from 0 to Stat_Count - 1.
void SteamworksSystem::Add(int stat)
{
    if (!m_statsReceived)
        return;
    // A count edited up to the int's largest value stays there.
    m_stats[stat] = AddSaturated(m_stats[stat], 1);
    m_statsChanged = true;
}

void SteamworksSystem::RaiseStellarsVisited(int n)
{
    // A high-water mark, not a sum: after 5, a call with 7 stores 7, and a later 6 is ignored
    // without marking a change.
    if (!m_statsReceived || n <= m_stats[Stat_StellarsVisited])
        return;
    m_stats[Stat_StellarsVisited] = n;
    m_statsChanged = true;
}

bool SteamworksSystem::Store()
{
    if (!m_statsReceived)
        return false;
    if (!m_store)
    {
        LogMsg("SteamworksSystem::Store: failure - !SteamUserStats()", 2);
        return false;
    }
    // All counters are handed over, changed or not, before StoreStats is asked to keep them.
    for (int stat = 0; stat < Stat_Count; ++stat)
        m_store->SetStat(GetStatName(stat), m_stats[stat]);
    if (!m_store->StoreStats())
    {
        LogMsg("SteamworksSystem::Store: failure - !StoreStats()", 2);
        return false;
    }
    LogMsg("SteamworksSystem::Store: success", 2);
    // Cleared only on success, so after a failure StoreIfChanged tries again at its next call.
    m_statsChanged = false;
    return true;
}

void SteamworksSystem::StoreIfChanged()
{
    if (m_statsReceived && m_statsChanged)
        Store();
}
