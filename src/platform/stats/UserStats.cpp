/*
 * Holds a fixed set of named integers and flags in memory and exchanges them with a text file.
 * RequestCurrentStats only marks a request; the next RunCallbacks reads the file through ReadFile
 * and ReadLine, sets m_loaded and calls the received callback. Until a read has succeeded for this
 * game's id, the getters, the setters, ResetAllStats and StoreStats return false, so a file that
 * could not be read or names another game is not overwritten. Setters change memory alone;
 * StoreStats writes everything out.
 */
#include "platform/stats/UserStats.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace stats
{
namespace
{
// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // The lead byte gives the number of following bytes and the top bits of the code; each
        // following byte adds six bits. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9, which is above
        // the two-byte minimum 0x80. C0 AF gives 0x2F, below 0x80, and is refused as overlong.
        size_t extra = 0;
        unsigned min = 0;
        unsigned code = 0;
        if ((c & 0xE0) == 0xC0)
        {
            extra = 1;
            min = 0x80;
            code = c & 0x1F;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            extra = 2;
            min = 0x800;
            code = c & 0x0F;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            extra = 3;
            min = 0x10000;
            code = c & 0x07;
        }
        else
            return false;
        // The last following byte is at i + extra, so a sequence cut off by the end of the text is
        // refused before the loop could read past it.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// A whole decimal int: an optional '-' and 1 to 10 digits, within int's range.
bool ParseInt(const std::string& text, long long min, long long max, long long& value)
{
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        i = 1;
    // At most ten digits keep v far below the long long limit, so the range check can wait until
    // after the loop. "" and "-" have no digits and fail. With int's range "-2147483648" passes
    // and "2147483648" does not.
    if (i == text.size() || text.size() - i > 10)
        return false;
    long long v = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    v = negative ? -v : v;
    if (v < min || v > max)
        return false;
    value = v;
    return true;
}
}  // namespace

UserStats::UserStats(std::string path, uint32_t appId, std::vector<std::string> statNames,
                     std::vector<std::string> achievementNames)
    : m_path(std::move(path)), m_appId(appId), m_statNames(std::move(statNames)),
      m_achievementNames(std::move(achievementNames))
{
    // Known names get their entries here. ReadLine and the setters look entries up and add none,
    // so the set of keys stays fixed.
    for (const std::string& name : m_statNames)
        m_stats[name] = 0;
    for (const std::string& name : m_achievementNames)
        m_achievements[name] = false;
}

void UserStats::Warn(const std::string& text) const
{
    if (m_warn)
        m_warn(text);
}

bool UserStats::RequestCurrentStats()
{
    m_requestPending = true;
    return true;
}

void UserStats::RunCallbacks()
{
    if (!m_requestPending)
        return;
    // Cleared before the callback runs, so a request made inside the callback stays queued for the
    // next RunCallbacks.
    m_requestPending = false;
    UserStatsReceived answer;
    // Starts as this game's own id and changes only on a valid game line, so a missing file, or
    // one without that line, counts as this game's.
    answer.gameId = m_appId;
    answer.userId = static_cast<uint64_t>(getuid());
    answer.result = ReadFile(answer.gameId);
    // Values are only kept for this game's file read whole.
    m_loaded = answer.result == Result_OK && answer.gameId == m_appId;
    if (m_received)
        m_received(answer);
}

int UserStats::ReadFile(uint64_t& gameId)
{
    // Back to the defaults first, so that names the file lacks keep nothing from an earlier read.
    // Changes not yet stored are dropped too, even when the read then fails.
    for (auto& entry : m_stats)
        entry.second = 0;
    for (auto& entry : m_achievements)
        entry.second = false;
    struct stat info;
    if (::stat(m_path.c_str(), &info) != 0)
    {
        if (errno == ENOENT)
            return Result_OK;  // The first run: nothing stored yet.
        Warn("stats file '" + m_path + "' cannot be read: " + std::strerror(errno));
        return Result_Fail;
    }
    std::ifstream in(m_path, std::ios::binary);
    if (!in || !S_ISREG(info.st_mode))
    {
        Warn("stats file '" + m_path + "' cannot be read");
        return Result_Fail;
    }
    // One byte more than the limit is asked for, so that a file of exactly kMaxFileBytes can be
    // told from a longer one.
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes)
    {
        Warn("stats file '" + m_path + "' is longer than " + std::to_string(kMaxFileBytes) +
             " bytes; the rest is skipped");
        text.resize(kMaxFileBytes);
        // The line cut in two is left without its end and so is skipped too.
    }
    size_t start = 0;
    int lineNumber = 1;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            Warn("stats file line " + std::to_string(lineNumber) + " has no line end (the file is cut short); skipped");
            break;
        }
        ReadLine(text.substr(start, end - start), lineNumber, gameId);
        start = end + 1;
        ++lineNumber;
    }
    return Result_OK;
}

// Takes one line without its line end. A bad line leaves the values and gameId as they were; of
// two good lines for the same name the later one wins.
void UserStats::ReadLine(const std::string& line, int lineNumber, uint64_t& gameId)
{
    const std::string where = "stats file line " + std::to_string(lineNumber);
    if (line.empty())
        return;
    if (line.size() > kMaxLineBytes)
    {
        Warn(where + " is too long; skipped");
        return;
    }
    if (!IsUtf8(line))
    {
        Warn(where + " is not UTF-8; skipped");
        return;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
    {
        Warn(where + " has no '='; skipped");
        return;
    }
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    long long number = 0;
    if (key == "game")
    {
        if (!ParseInt(value, 0, 0xFFFFFFFFLL, number))
            Warn(where + ": the game id '" + value + "' is no number; skipped");
        else
            gameId = static_cast<uint64_t>(number);
        return;
    }
    // Only the first ':' separates, so "stat:a:b=3" sets the statistic "a:b".
    const size_t colon = key.find(':');
    const std::string kind = colon == std::string::npos ? key : key.substr(0, colon);
    const std::string name = colon == std::string::npos ? std::string() : key.substr(colon + 1);
    if (kind == "stat")
    {
        auto it = m_stats.find(name);
        if (it == m_stats.end())
            Warn(where + ": unknown statistic '" + name + "'; skipped");
        else if (!ParseInt(value, INT32_MIN, INT32_MAX, number))
            Warn(where + ": the value '" + value + "' of '" + name + "' is no int; skipped");
        else
            it->second = static_cast<int>(number);
        return;
    }
    if (kind == "achievement")
    {
        auto it = m_achievements.find(name);
        if (it == m_achievements.end())
            Warn(where + ": unknown achievement '" + name + "'; skipped");
        else if (value != "0" && value != "1")
            Warn(where + ": the state '" + value + "' of '" + name + "' is neither 0 nor 1; skipped");
        else
            it->second = value == "1";
        return;
    }
    Warn(where + ": unknown entry '" + kind + "'; skipped");
}

bool UserStats::GetStat(const std::string& name, int* value) const
{
    auto it = m_stats.find(name);
    if (!m_loaded || !value || it == m_stats.end())
        return false;
    *value = it->second;
    return true;
}

bool UserStats::SetStat(const std::string& name, int value)
{
    auto it = m_stats.find(name);
    if (!m_loaded || it == m_stats.end())
        return false;
    it->second = value;
    return true;
}

bool UserStats::GetAchievement(const std::string& name, bool* achieved) const
{
    auto it = m_achievements.find(name);
    if (!m_loaded || !achieved || it == m_achievements.end())
        return false;
    *achieved = it->second;
    return true;
}

bool UserStats::SetAchievement(const std::string& name)
{
    auto it = m_achievements.find(name);
    if (!m_loaded || it == m_achievements.end())
        return false;
    it->second = true;
    return true;
}

bool UserStats::ClearAchievement(const std::string& name)
{
    auto it = m_achievements.find(name);
    if (!m_loaded || it == m_achievements.end())
        return false;
    it->second = false;
    return true;
}

bool UserStats::ResetAllStats(bool achievementsToo)
{
    if (!m_loaded)
        return false;
    for (auto& entry : m_stats)
        entry.second = 0;
    if (achievementsToo)
        for (auto& entry : m_achievements)
            entry.second = false;
    return true;
}

bool UserStats::StoreStats()
{
    if (!m_loaded)
        return false;
    std::ostringstream out;
    // Written from the name lists, so the entries keep the order given at construction and values
    // still at 0 are stored as well.
    out << "game=" << m_appId << '\n';
    for (const std::string& name : m_statNames)
        out << "stat:" << name << '=' << m_stats[name] << '\n';
    for (const std::string& name : m_achievementNames)
        out << "achievement:" << name << '=' << (m_achievements[name] ? 1 : 0) << '\n';
    const std::string text = out.str();
    // The temporary file sits beside the real one because rename cannot move a file to another
    // file system.
    const std::string temporary = m_path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
    {
        Warn("stats file '" + temporary + "' cannot be written: " + std::strerror(errno));
        return false;
    }
    // fsync puts the bytes on disk before rename makes them the real file; without it a power loss
    // could leave the real name on an empty or partial file.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 &&
                         fsync(fileno(file)) == 0;
    // Kept apart from the checks above, so that the file is closed after a failed write too.
    // fclose can itself report a late write error.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), m_path.c_str()) != 0)
    {
        Warn("stats file '" + m_path + "' cannot be written: " + std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
}
