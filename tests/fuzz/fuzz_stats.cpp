// The player's statistics store file: read line by line as hostile input.
// Whatever is read must be written back whole: the file stored from it reads
// back to the same values without a warning.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/stats/UserStats.h"

namespace
{
// The store keeps only the names it is given: a few of the game's, with
// spaces, and one that a damaged line may come close to.
const std::vector<std::string> kStats = {"Ships Destroyed", "Runes Discovered", "Stellars Visited", "S"};
const std::vector<std::string> kAchievements = {"Rank2", "PlanetTourist", "PathOfTheVoid", "R"};
constexpr uint32_t kApp = 483710;

struct Read
{
    int result = 0;
    uint64_t gameId = 0;
    int warnings = 0;
};

Read Open(stats::UserStats& store)
{
    Read read;
    store.SetWarningHandler([&read](const std::string&) { ++read.warnings; });
    store.SetStatsReceivedCallback([&read](const stats::UserStatsReceived& answer) {
        read.result = answer.result;
        read.gameId = answer.gameId;
    });
    store.RequestCurrentStats();
    store.RunCallbacks();
    return read;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz::QuietLog();
        return true;
    }();
    (void)ready;
    const std::vector<std::string>& stats = kStats;
    const std::vector<std::string>& achievements = kAchievements;
    const std::string path = fuzz::WriteScratchFile("stats.txt", data, size);
    stats::UserStats first(path, kApp, stats, achievements);
    const Read read = Open(first);
    if (read.result != stats::Result_OK || read.gameId != kApp)
        return 0;
    if (!first.StoreStats())
        std::abort();
    stats::UserStats second(path, kApp, stats, achievements);
    const Read reread = Open(second);
    if (reread.result != stats::Result_OK || reread.warnings != 0)
        std::abort();
    for (const std::string& name : stats)
    {
        int a = 0;
        int b = 0;
        if (!first.GetStat(name, &a) || !second.GetStat(name, &b) || a != b)
            std::abort();
    }
    for (const std::string& name : achievements)
    {
        bool a = false;
        bool b = false;
        if (!first.GetAchievement(name, &a) || !second.GetAchievement(name, &b) || a != b)
            std::abort();
    }
    return 0;
}
