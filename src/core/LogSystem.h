#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/Singleton.h"

namespace Ogre
{
class Log;
class LogManager;
}
class LogFileWriter;

// The game's one text log ("talmirek.log"), written through Ogre's log
// manager, with capped message and error counts, log rotation and the game's
// assertion counting. Assertions never stop the game. The file is written
// through a buffer: lines reach it when Flush is called (once a frame), at
// once after a warning or an error, when the log closes and when the game
// crashes.
class LogSystem : public Singleton<LogSystem>
{
public:
    static constexpr int kMaxMessages = 50000;
    static constexpr int kMaxErrors = 1000;
    static constexpr int kMaxCountedAsserts = 200;
    static constexpr int kMaxLoggedPerSite = 10;

    LogSystem();
    ~LogSystem();

    void Init();
    bool IsInitialized() const { return m_initialized; }

    // The developer setting log_directory when given, else the user's local
    // data folder, else the working folder.
    std::string GetLogFolder() const;
    // The user's local data folder, once the save system has found it.
    void SetUserFolder(const std::string& folder) { m_userFolder = folder; }
    void RotateLogFiles();

    void LogMessage(const std::string& text, int level);
    void LogMessage(const char* text, int level);
    void LogError(const std::string& text, int level);
    void LogError(const char* text, int level);

    // Counts a failed check at (path, line); true on the first hit of a site
    // while the total cap has not been reached.
    bool Assert(const std::string& path, int line);

    [[noreturn]] void FatalError(const std::string& text);

    int GetMessageCount() const { return m_messageCount; }
    int GetErrorCount() const { return m_errorCount; }
    int GetCountedAssertTotal() const { return m_countedAssertTotal; }

    // Opens the log in the given folder; used by Init and by tests.
    void OpenLog(const std::string& folder, bool suppressFile);
    // Writes the lines gathered so far to the file.
    void Flush();

private:
    void Write(const std::string& line, int level);
    void WriteCounted(int& count, int cap, const char* overflowLine, const std::string& line, int level);

    void CloseFile();

    Ogre::LogManager* m_logManager = nullptr;
    Ogre::Log* m_log = nullptr;
    std::unique_ptr<LogFileWriter> m_fileWriter;
    std::string m_userFolder;
    bool m_initialized = false;
    int m_messageCount = 0;
    int m_errorCount = 0;
    int m_countedAssertTotal = 0;
    std::map<std::pair<std::string, int>, int> m_assertSites;
};

// Shortens a compiler file path to the part from "src/" or "tests/" on.
const char* SourcePath(const char* file);

// Convenience wrappers that are safe before the log system exists.
void LogMsg(const std::string& text, int level = 2);
void LogErr(const std::string& text, int level = 3);
bool ReportAssert(const char* file, int line);

#define GAME_ASSERT(cond)                                                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(cond))                                                                                                   \
            ReportAssert(__FILE__, __LINE__);                                                                          \
    } while (0)
#define GAME_ASSERT_FAIL() ReportAssert(__FILE__, __LINE__)
