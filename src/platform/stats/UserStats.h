#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The player's statistics and achievements, kept in a file of his own on this
// machine. It answers like an online statistics service would: a request for
// the current statistics is answered through a callback on the next
// RunCallbacks, and changes reach the file only through StoreStats.
//
// The file is plain text, one entry a line, each ended by a line end:
//   game=APP_ID
//   stat:NAME=VALUE
//   achievement:NAME=0|1
// Only the statistics and achievements named at construction are kept. The
// file is read as hostile input: a damaged line (unknown kind or name, a
// value that is no number or out of range, bytes that are not UTF-8, a line
// without its end, a line or a file too long) is skipped with a warning and
// the good ones stay. It is written to a temporary file that is then renamed
// over the old one, so that a crash leaves the old file or the new, whole.
namespace stats
{
// Result codes of a statistics request.
enum Result
{
    Result_OK = 1,
    Result_Fail = 2,
};

// What a request for the current statistics brings back.
struct UserStatsReceived
{
    // The game the statistics belong to: its application id in the low 32 bits.
    uint64_t gameId = 0;
    int result = 0;
    // The local user (the file's owner on this machine).
    uint64_t userId = 0;
};

class UserStats
{
public:
    // The largest file read, and the longest line.
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    static constexpr size_t kMaxLineBytes = 256;

    // The file's path, this game's application id and the names of the
    // statistics and achievements kept (all 0 and not achieved until read).
    UserStats(std::string path, uint32_t appId, std::vector<std::string> statNames,
              std::vector<std::string> achievementNames);

    // Where warnings go (damaged lines, files that cannot be written); none
    // drops them.
    void SetWarningHandler(std::function<void(const std::string&)> handler) { m_warn = std::move(handler); }
    // Called from RunCallbacks with the answer to a request.
    void SetStatsReceivedCallback(std::function<void(const UserStatsReceived&)> callback)
    {
        m_received = std::move(callback);
    }

    uint32_t GetAppID() const { return m_appId; }
    const std::string& GetPath() const { return m_path; }

    // Queues a request; the file is read and the answer given on the next
    // RunCallbacks. A missing file answers success with every value at 0; a
    // file that exists but cannot be read answers Result_Fail.
    bool RequestCurrentStats();
    void RunCallbacks();

    // Only names given at construction, and only once the statistics were
    // received, succeed.
    bool GetStat(const std::string& name, int* value) const;
    bool SetStat(const std::string& name, int value);
    bool GetAchievement(const std::string& name, bool* achieved) const;
    bool SetAchievement(const std::string& name);
    bool ClearAchievement(const std::string& name);
    // The achievements' names, in the order given at construction.
    const std::vector<std::string>& GetAchievementNames() const { return m_achievementNames; }
    // Every statistic back to 0, and with achievementsToo every achievement
    // cleared; false before the statistics were received.
    bool ResetAllStats(bool achievementsToo);
    // Writes every value to the file; false (with a warning) when the file
    // cannot be written, the old one then stays as it was.
    bool StoreStats();

private:
    void Warn(const std::string& text) const;
    // Reads the file into the values; the answer's result code.
    int ReadFile(uint64_t& gameId);
    void ReadLine(const std::string& line, int lineNumber, uint64_t& gameId);

    std::string m_path;
    uint32_t m_appId;
    std::vector<std::string> m_statNames;
    std::vector<std::string> m_achievementNames;
    std::map<std::string, int> m_stats;
    std::map<std::string, bool> m_achievements;
    bool m_loaded = false;
    bool m_requestPending = false;
    std::function<void(const std::string&)> m_warn;
    std::function<void(const UserStatsReceived&)> m_received;
};
}
