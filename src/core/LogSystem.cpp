#include "core/LogSystem.h"

#include <OgreLog.h>
#include <OgreLogManager.h>

#include <boost/filesystem.hpp>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/GameTitle.h"
#include "core/LogFile.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "platform/os/Os.h"

class LogFileWriter;

namespace
{
const char* const kLogNames[] = {"talmirek.log", "talmirek_2.log", "talmirek_3.log", "talmirek_4.log",
                                 "talmirek_5.log"};

// The open log's writer, for the crash handler.
std::atomic<LogFileWriter*> g_crashWriter{nullptr};

void FlushLogOnCrash();

// Ogre colours its console lines where the terminal is an xterm.
bool TerminalHasColours()
{
    const char* term = std::getenv("TERM");
    return term && std::strstr(term, "xterm");
}
}

// Writes the lines of Ogre's log into the game's buffered file, in the form
// Ogre's own file writer has ("HH:MM:SS: <line>"), and onto the console as
// Ogre's console copy has them (warnings and errors on stderr, coloured on an
// xterm) while the log's debug output is on. Ogre's own writers are kept
// from every line, as they flush each one. The console's ordinary lines wait
// in a buffer like the file's; a warning or an error shows at once, after the
// lines before it.
class LogFileWriter : public Ogre::LogListener
{
public:
    LogFileWriter(const Ogre::Log& log, const std::string& path, bool withFile)
        : m_log(log), m_file(withFile ? std::make_unique<LogFile>(path) : nullptr), m_colours(TerminalHasColours())
    {
    }

    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool maskDebug, const Ogre::String&,
                       bool& skipThisMessage) override
    {
        skipThisMessage = true;
        const bool loud = level >= Ogre::LML_WARNING;
        if (m_file)
        {
            m_file->AppendLine(message);
            if (loud)
                m_file->Flush();
        }
        if (maskDebug || !m_log.isDebugOutputEnabled())
            return;
        const std::string_view reset = m_colours ? "\x1b[0m" : "";
        if (!loud)
        {
            m_stdout.AppendLine(message, {}, reset);
            return;
        }
        m_stdout.Flush();
        const std::string_view colour = !m_colours ? "" : level == Ogre::LML_WARNING ? "\x1b[33;1m" : "\x1b[31;1m";
        m_stderr.AppendLine(message, colour, reset);
        m_stderr.Flush();
    }

    void Flush()
    {
        if (m_file)
            m_file->Flush();
        m_stdout.Flush();
    }

    void FlushFromSignal()
    {
        if (m_file)
            m_file->FlushFromSignal();
        m_stdout.FlushFromSignal();
    }

private:
    const Ogre::Log& m_log;
    std::unique_ptr<LogFile> m_file;
    LogFile m_stdout{STDOUT_FILENO};
    LogFile m_stderr{STDERR_FILENO};
    bool m_colours;
};

namespace
{
void FlushLogOnCrash()
{
    if (LogFileWriter* writer = g_crashWriter.load())
        writer->FlushFromSignal();
}
}

void ReportSingletonAssert(const char* file, int line)
{
    ReportAssert(file, line);
}

const char* SourcePath(const char* file)
{
    // The part from the last "/src/" or "/tests/" on, whichever comes later,
    // so that the folder the project lies in does not matter.
    const char* best = file;
    for (const char* marker : {"/src/", "/tests/"})
        for (const char* hit = std::strstr(file, marker); hit; hit = std::strstr(hit + 1, marker))
            if (hit + 1 > best)
                best = hit + 1;
    return best;
}

// These run before the log is created, after it is destroyed and in the tools,
// which have none.
void LogMsg(const std::string& text, int level)
{
    if (LogSystem* log = LogSystem::Get())
        log->LogMessage(text, level);
}

void LogErr(const std::string& text, int level)
{
    if (LogSystem* log = LogSystem::Get())
        log->LogError(text, level);
}

bool ReportAssert(const char* file, int line)
{
    if (LogSystem* log = LogSystem::Get())
        return log->Assert(SourcePath(file), line);
    return false;
}

LogSystem::LogSystem() = default;

LogSystem::~LogSystem()
{
    delete m_logManager;
    m_logManager = nullptr;
    m_log = nullptr;
    CloseFile();
}

void LogSystem::CloseFile()
{
    if (!m_fileWriter)
        return;
    if (m_log)
        m_log->removeListener(m_fileWriter.get());
    if (g_crashWriter.load() == m_fileWriter.get())
        g_crashWriter.store(nullptr);
    m_fileWriter.reset();
}

void LogSystem::Flush()
{
    if (m_fileWriter)
        m_fileWriter->Flush();
}

std::string LogSystem::GetLogFolder() const
{
    OptionSystem* options = OptionSystem::Get();
    if (!options->m_logDirectory.empty())
        return options->m_logDirectory;
    return m_userFolder.empty() ? "." : m_userFolder;
}

void LogSystem::Init()
{
    const std::string folder = GetLogFolder();
    boost::system::error_code ignored;
    boost::filesystem::create_directories(folder, ignored);
    RotateLogFiles();
    // A crash report goes next to the log.
    os::SetCrashReportFolder(folder);

    OptionSystem* options = OptionSystem::Get();
    OpenLog(folder, options->m_disableLog);

    LogMessage("LogSystem::Init", 3);
    LogMessage("version " + GetVersionString(), 3);
    if (options->HasOptionsError())
        LogError("Error loading options.cfg", 3);
    else
        LogMessage(options->GetLoadOptionsString(), 2);
    m_initialized = true;
}

void LogSystem::OpenLog(const std::string& folder, bool suppressFile)
{
    if (!m_logManager)
    {
        os::FixLocalTimeZone();
        m_logManager = new Ogre::LogManager();
    }
    CloseFile();
    const std::string path = folder + "/" + kLogNames[0];
    m_log = m_logManager->createLog(path, true, true, true);
    m_fileWriter = std::make_unique<LogFileWriter>(*m_log, path, !suppressFile);
    m_log->addListener(m_fileWriter.get());
    g_crashWriter.store(m_fileWriter.get());
    os::SetCrashFlush(FlushLogOnCrash);
}

void LogSystem::RotateLogFiles()
{
    if (!OptionSystem::Get()->m_backupOldLogFiles)
        return;
    const std::string folder = GetLogFolder();
    auto path = [&](int index) { return folder + "/" + kLogNames[index]; };
    auto pause = [] { os::SleepMilliseconds(1); };
    // A file that cannot be moved stays where it is; the log opens anyway.
    boost::system::error_code ignored;
    if (boost::filesystem::exists(path(4), ignored))
    {
        boost::filesystem::remove(path(4), ignored);
        pause();
    }
    for (int i = 3; i >= 0; --i)
    {
        if (boost::filesystem::exists(path(i), ignored))
        {
            boost::filesystem::rename(path(i), path(i + 1), ignored);
            pause();
        }
    }
}

void LogSystem::Write(const std::string& line, int level)
{
    // The game's levels are 1 trivial, 2 normal, 3 critical; Ogre 1.12 puts a
    // warning level between normal and critical.
    const Ogre::LogMessageLevel ogreLevel =
        level <= 1 ? Ogre::LML_TRIVIAL : (level == 2 ? Ogre::LML_NORMAL : Ogre::LML_CRITICAL);
    m_logManager->logMessage(line, ogreLevel, false);
}

// Writes a capped line: the count goes up; the line that reaches the cap is
// replaced by the overflow line; nothing is written after it.
void LogSystem::WriteCounted(int& count, int cap, const char* overflowLine, const std::string& line, int level)
{
    if (!m_logManager)
        return;
    ++count;
    if (count == cap)
        Write(overflowLine, 3);
    if (count >= cap)
        return;
    Write(line, level);
}

void LogSystem::LogMessage(const std::string& text, int level)
{
    WriteCounted(m_messageCount, kMaxMessages, "[GAME_MSG]: MAX_LOGGED_MESSAGE exceeded", "[GAME_MSG]: " + text, level);
}

void LogSystem::LogMessage(const char* text, int level)
{
    LogMessage(std::string(text ? text : ""), level);
}

void LogSystem::LogError(const std::string& text, int level)
{
    WriteCounted(m_errorCount, kMaxErrors, "[GAME_ERROR]: MAX_LOGGED_ERROR exceeded", "[GAME_ERROR]: " + text, level);
}

void LogSystem::LogError(const char* text, int level)
{
    // This overload keeps its historical two-blank prefix.
    WriteCounted(m_errorCount, kMaxErrors, "[GAME_ERROR]: MAX_LOGGED_ERROR exceeded",
                 std::string("[GAME_ERROR]:  ") + (text ? text : ""), level);
}

bool LogSystem::Assert(const std::string& path, int line)
{
    auto [it, inserted] = m_assertSites.emplace(std::make_pair(path, line), 1);
    if (!inserted)
        ++it->second;
    const bool result = inserted;
    const int hits = it->second;

    bool mayLog = false;
    if (hits <= kMaxLoggedPerSite)
    {
        ++m_countedAssertTotal;
        mayLog = true;
    }
    // Written once: by the hit that brought the total to the cap (an uncounted
    // hit later leaves the total at the cap and writes nothing).
    if (mayLog && m_countedAssertTotal == kMaxCountedAsserts && m_logManager)
        Write("[GAME_ASSERT]: MAX_TOTAL_LOGGED_ASSERTS exceeded", 3);
    if (m_countedAssertTotal >= kMaxCountedAsserts)
        return false;
    if (mayLog && m_logManager)
    {
        Write("[GAME_ASSERT]: " + path + std::to_string(line), 3);
        if (hits == kMaxLoggedPerSite)
            Write("[GAME_ASSERT]: MAX_LOGGED_ASSERTS reached for the above assert", 3);
    }
    return result;
}

void LogSystem::FatalError(const std::string& text)
{
    if (m_logManager)
        LogError(text, 3);
    os::ShowFatalMessage(kGameTitle, text);
    os::ExitProcess(1);
}
