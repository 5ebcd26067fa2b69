// The log, its caps, its rotation and the game's assertions.
#include <gtest/gtest.h>

#include <OgreLog.h>
#include <OgreLogManager.h>

#include <boost/filesystem.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "platform/os/Os.h"
#include "support/TestSupport.h"

namespace fs = boost::filesystem;

namespace
{
// A log in a temporary folder whose lines do not also go to the console
// (tests write tens of thousands of them).
class QuietLog
{
public:
    // OpenLog is used instead of Init, so no header lines are written and the message count starts
    // at zero. The default log exists only once the log is open, which is why the console copy is
    // switched off last.
    QuietLog()
    {
        LogSystem::Create();
        LogSystem::Get()->OpenLog(m_dir.Path(), false);
        Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    }
    // The body runs before m_dir is destroyed, so the log is closed while its folder still exists.
    ~QuietLog() { LogSystem::Destroy(); }
    // The current LogSystem is looked up on each use, so no pointer is kept that could go stale.
    LogSystem* operator->() const { return LogSystem::Get(); }
    std::string Text() const { return ReadLogFile(m_dir.Path()); }
    const std::string& Folder() const { return m_dir.Path(); }

private:
    TempDir m_dir;
};

// The number of lines of a text that contain a piece.
int CountLinesWith(const std::string& text, const std::string& piece)
{
    // Occurrences are counted, so the result is a number of lines only for a piece that appears at
    // most once in a line, such as a prefix.
    return CountOccurrences(text, piece);
}

// An OptionSystem whose fields the tests set directly, and a log folder.
class LogRuns
{
public:
    // The options have to exist before a log is initialised, because Init takes its folder and
    // switches from them. No log is made here, so a test can change the options first and then
    // call RunOnce.
    LogRuns()
    {
        OptionSystem::Create();
        OptionSystem::Get()->m_optionsPath = m_dir.Write("options.cfg", "language\tEnglish\n");
        OptionSystem::Get()->m_logDirectory = Folder();
    }
    // The log goes first, while the options it was set up from are still there. A test may already
    // have destroyed it to close the file.
    ~LogRuns()
    {
        LogSystem::Destroy();
        OptionSystem::Destroy();
    }
    // A copy would destroy the two systems a second time.
    LogRuns(const LogRuns&) = delete;
    LogRuns& operator=(const LogRuns&) = delete;

    // The constructor does not make this folder; the log's initialisation has to.
    std::string Folder() const { return m_dir.Path() + "/logs"; }
    std::string LogPath(const std::string& name) const { return Folder() + "/" + name; }

    // One run of the game as far as the log goes.
    void RunOnce()
    {
        // Ending the previous run first closes its file, so that Init can rotate or overwrite it.
        LogSystem::Destroy();
        LogSystem::Create();
        LogSystem::Get()->Init();
        // This must follow Init, which opens the default log; the header lines have been written
        // by then.
        Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
        // The counter is raised before it is written, so the first run logs "run 1". The rotation
        // tests recognise a file by this number.
        LogSystem::Get()->LogMessage("run " + std::to_string(++m_runs), 2);
    }

    TempDir m_dir;
    int m_runs = 0;
};
}

// Messages and errors logged too early are lost altogether and do not count towards the caps,
// unlike assertions, which are counted even before the log opens.
TEST(LogSystem, NothingIsWrittenOrCountedBeforeTheLogOpens)
{
    LogSystem::Create();
    LogSystem* log = LogSystem::Get();
    EXPECT_FALSE(log->IsInitialized());
    log->LogMessage("early", 2);
    log->LogError("early", 3);
    EXPECT_EQ(log->GetMessageCount(), 0);
    EXPECT_EQ(log->GetErrorCount(), 0);
    LogSystem::Destroy();
    EXPECT_EQ(LogSystem::Get(), nullptr);
}

TEST(LogSystem, MessagesCarryThePrefix)
{
    QuietLog log;
    // The two message overloads write the same prefix with one blank, and the level does not show
    // in the line.
    log->LogMessage(std::string("from a string"), 2);
    log->LogMessage("from a pointer", 3);
    const std::string text = log.Text();
    EXPECT_NE(text.find("[GAME_MSG]: from a string\n"), std::string::npos);
    EXPECT_NE(text.find("[GAME_MSG]: from a pointer\n"), std::string::npos);
    EXPECT_EQ(log->GetMessageCount(), 2);
}

// The cap counts the overflow line: 49998 fillers and message 49999 are written, and the 50000th
// call writes the overflow line in place of its own text.
TEST(LogSystem, The50000thMessageWritesOnlyTheOverflowLine)
{
    QuietLog log;
    for (int i = 1; i <= 49998; ++i)
        log->LogMessage("filler", 2);
    log->LogMessage("message 49999", 2);
    // At 49999 messages the cap is not reached yet, so nothing announces it.
    EXPECT_EQ(CountLinesWith(log.Text(), "MAX_LOGGED_MESSAGE"), 0);

    log->LogMessage(std::string("message 50000"), 2);
    std::string text = log.Text();
    EXPECT_NE(text.find("[GAME_MSG]: message 49999\n"), std::string::npos);
    EXPECT_EQ(text.find("message 50000"), std::string::npos);
    EXPECT_EQ(CountLinesWith(text, "[GAME_MSG]: MAX_LOGGED_MESSAGE exceeded\n"), 1);
    // The overflow line is 50 characters long with its 10 character stamp and its line end, so the
    // last 60 hold it whole and only the last 10 characters of what comes before.
    const std::string tail = text.substr(text.size() - 60);
    EXPECT_NE(tail.find("MAX_LOGGED_MESSAGE exceeded"), std::string::npos) << "the overflow line comes last";

    log->LogMessage("message 50001", 2);
    log->LogMessage("message 50002", 3);
    const std::string after = log.Text();
    EXPECT_EQ(after, text) << "nothing is written after the overflow line";
    // That is 49999 messages and the overflow line, which carries the same prefix.
    EXPECT_EQ(CountLinesWith(after, "[GAME_MSG]: "), 50000);
    // Calls past the cap are still counted, though they write nothing.
    EXPECT_EQ(log->GetMessageCount(), 50002);
}

// The std::string overload puts one blank after the prefix and the character pointer overload two,
// so a search for an error line has to know which one wrote it.
TEST(LogSystem, ErrorCapIs1000AndTheOverloadsDifferInThePrefix)
{
    QuietLog log;
    log->LogError(std::string("object"), 3);
    log->LogError("pointer", 3);
    std::string text = log.Text();
    EXPECT_NE(text.find("[GAME_ERROR]: object\n"), std::string::npos);
    EXPECT_NE(text.find("[GAME_ERROR]:  pointer\n"), std::string::npos);
    EXPECT_EQ(text.find("[GAME_ERROR]:  object"), std::string::npos);

    // Two errors are logged already, so these 996 bring the count to 998. Odd numbers take the
    // pointer overload and even ones the string overload, which shows that both share one counter
    // and one cap.
    for (int i = 3; i <= 998; ++i)
        i % 2 ? log->LogError("filler", 2) : log->LogError(std::string("filler"), 2);
    log->LogError("error 999", 2);
    // The 1000th error writes the overflow line instead of its own text, and the 1001st writes
    // nothing.
    log->LogError("error 1000", 2);
    log->LogError(std::string("error 1001"), 2);
    text = log.Text();
    EXPECT_NE(text.find("[GAME_ERROR]:  error 999\n"), std::string::npos);
    EXPECT_EQ(text.find("error 1000"), std::string::npos);
    EXPECT_EQ(text.find("error 1001"), std::string::npos);
    EXPECT_EQ(CountLinesWith(text, "[GAME_ERROR]: MAX_LOGGED_ERROR exceeded\n"), 1);
    // The piece ends at the colon so that it matches lines with one blank and with two: 999 errors
    // and the overflow line.
    EXPECT_EQ(CountLinesWith(text, "[GAME_ERROR]:"), 1000);
    EXPECT_EQ(log->GetErrorCount(), 1001);
    // Errors and messages are counted apart.
    EXPECT_EQ(log->GetMessageCount(), 0);
}

TEST(LogSystem, InitWritesTheHeaderAndTheOptions)
{
    LogRuns runs;
    runs.RunOnce();
    LogSystem* log = LogSystem::Get();
    EXPECT_TRUE(log->IsInitialized());
    EXPECT_EQ(log->GetLogFolder(), runs.Folder());
    const std::string text = ReadLogFile(runs.Folder());
    const size_t init = text.find("[GAME_MSG]: LogSystem::Init\n");
    const size_t version = text.find("[GAME_MSG]: version 1.0.5\n");
    const size_t options = text.find("[GAME_MSG]: options.cfg:\n");
    // These stop the test when a line is missing, because npos is the largest size_t and a missing
    // later line would pass the order checks below.
    ASSERT_NE(init, std::string::npos);
    ASSERT_NE(version, std::string::npos);
    ASSERT_NE(options, std::string::npos);
    EXPECT_LT(init, version);
    EXPECT_LT(version, options);
    // The options file separates key and value with a tab, while the dump joins them with an
    // equals sign.
    EXPECT_NE(text.find("language=English"), std::string::npos);
    EXPECT_EQ(text.find("Error loading options.cfg"), std::string::npos);
}

TEST(LogSystem, AnOptionsErrorReplacesTheOptionsDump)
{
    LogRuns runs;
    // The flag has to be set before RunOnce, since Init looks at it while writing the header.
    OptionSystem::Get()->m_optionsError = true;
    runs.RunOnce();
    const std::string text = ReadLogFile(runs.Folder());
    // A plain text goes through the character-pointer overload: two blanks.
    EXPECT_NE(text.find("[GAME_ERROR]:  Error loading options.cfg\n"), std::string::npos);
    // The colon matters: the error line also contains "options.cfg" but ends right after it, so
    // only the heading of the dump would match.
    EXPECT_EQ(text.find("options.cfg:"), std::string::npos);
}

// The folder is worked out at each call from three sources: the option if it is set, else the
// local data folder, else the current folder.
TEST(LogSystem, TheLogFolderDefaultsToTheLocalDataFolder)
{
    LogRuns runs;
    OptionSystem::Get()->m_logDirectory.clear();
    LogSystem::Create();
    EXPECT_EQ(LogSystem::Get()->GetLogFolder(), ".") << "no folders known yet";
    // The three variables must be in place before InitFolders so that the folders fall inside the
    // temporary one and not in the home of whoever runs the test.
    ScopedEnv home("HOME", runs.m_dir.Path() + "/home");
    ScopedEnv data("XDG_DATA_HOME", runs.m_dir.Path() + "/data");
    ScopedEnv config("XDG_CONFIG_HOME", runs.m_dir.Path() + "/config");
    LoadSaveSystem::Create();
    LoadSaveSystem::Get()->InitFolders();
    // The game's own folder name is added to XDG_DATA_HOME.
    EXPECT_EQ(LogSystem::Get()->GetLogFolder(), runs.m_dir.Path() + "/data/Ostravine Talmirek");
    // The option wins again even though the data folder is known by now.
    OptionSystem::Get()->m_logDirectory = runs.Folder();
    EXPECT_EQ(LogSystem::Get()->GetLogFolder(), runs.Folder());
    // LogRuns cleans up only the options and the log, so this system has to be destroyed here.
    LoadSaveSystem::Destroy();
}

TEST(LogSystem, DisableLogWritesNoFileButStillCounts)
{
    LogRuns runs;
    OptionSystem::Get()->m_disableLog = true;
    runs.RunOnce();
    LogSystem* log = LogSystem::Get();
    log->LogError("an error", 3);
    // The first hit of a site gives true with the file switched off too.
    EXPECT_TRUE(log->Assert("..\\src\\X.cpp", 1));
    // The folder is made all the same; only the file is left out.
    EXPECT_TRUE(fs::is_directory(runs.Folder()));
    EXPECT_FALSE(fs::exists(runs.LogPath("talmirek.log")));
    // "LogSystem::Init", "version", the options dump and "run 1".
    EXPECT_EQ(log->GetMessageCount(), 4);
    EXPECT_EQ(log->GetErrorCount(), 1);
    EXPECT_EQ(log->GetCountedAssertTotal(), 1);
}

TEST(LogSystem, InitMovesTheCrashReportNextToTheLog)
{
    LogRuns runs;
    // The block runs in a child process, so the crash handler does not stay installed for the
    // other tests. The handler starts in the temporary folder and Init has to move the report path
    // into the log folder; the child passes the outcome back as its exit code, 0 when the path
    // matches.
    EXPECT_EXIT(
        {
            os::InstallCrashHandler(runs.m_dir.Path());
            runs.RunOnce();
            os::ExitProcess(os::GetCrashReportPath() == runs.LogPath("crash_report.txt") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LogRotation, WithoutBackupsTheLogIsOverwrittenAndNumberedFilesUntouched)
{
    TempDir dir;
    OptionSystem::Create();
    OptionSystem::Get()->m_logDirectory = dir.Path();
    OptionSystem::Get()->m_backupOldLogFiles = false;
    // Both files stand for leftovers of earlier runs: the first must be replaced, the second must
    // keep its text.
    dir.Write("talmirek.log", "previous run\n");
    dir.Write("talmirek_2.log", "an old one\n");

    LogSystem::Create();
    LogSystem::Get()->Init();
    LogSystem::Get()->LogMessage("this run", 2);
    const std::string text = ReadLogFile(dir.Path());
    EXPECT_EQ(text.find("previous run"), std::string::npos);
    EXPECT_NE(text.find("this run"), std::string::npos);
    EXPECT_EQ(ReadTextFile(dir.Path() + "/talmirek_2.log"), "an old one\n");
    // The old numbered file must not have been shifted to a higher number either.
    for (const char* name : {"talmirek_3.log", "talmirek_4.log", "talmirek_5.log"})
        EXPECT_FALSE(fs::exists(dir.Path() + "/" + name)) << name;
    LogSystem::Destroy();
    OptionSystem::Destroy();
}

// Each file holds one letter, so a shift can be followed: A moves to 2, B to 3, C to 4, D to 5,
// and E is dropped. Shifting in the wrong order would leave one letter in several files.
TEST(LogRotation, BackupsShiftEveryFileAndDropTheOldest)
{
    TempDir dir;
    OptionSystem::Create();
    OptionSystem::Get()->m_logDirectory = dir.Path();
    OptionSystem::Get()->m_backupOldLogFiles = true;
    dir.Write("talmirek.log", "A");
    dir.Write("talmirek_2.log", "B");
    dir.Write("talmirek_3.log", "C");
    dir.Write("talmirek_4.log", "D");
    dir.Write("talmirek_5.log", "E");

    LogSystem::Create();
    // The rotation is called without Init, so no new log is opened and talmirek.log has to be
    // missing afterwards.
    LogSystem::Get()->RotateLogFiles();
    EXPECT_FALSE(fs::exists(dir.Path() + "/talmirek.log"));
    EXPECT_EQ(ReadTextFile(dir.Path() + "/talmirek_2.log"), "A");
    EXPECT_EQ(ReadTextFile(dir.Path() + "/talmirek_3.log"), "B");
    EXPECT_EQ(ReadTextFile(dir.Path() + "/talmirek_4.log"), "C");
    EXPECT_EQ(ReadTextFile(dir.Path() + "/talmirek_5.log"), "D");
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), 0) << "no helper reported an error";
    LogSystem::Destroy();
    OptionSystem::Destroy();
}

// Every file moves up by one whether or not its neighbour exists: A goes to 2 and C from 3 to 4.
// Number 3 stays empty because there was no file 2 to fill it.
TEST(LogRotation, GapsInTheSeriesAreKept)
{
    TempDir dir;
    OptionSystem::Create();
    OptionSystem::Get()->m_logDirectory = dir.Path();
    OptionSystem::Get()->m_backupOldLogFiles = true;
    dir.Write("talmirek.log", "A");
    dir.Write("talmirek_3.log", "C");

    LogSystem::Create();
    LogSystem::Get()->RotateLogFiles();
    EXPECT_EQ(ReadTextFile(dir.Path() + "/talmirek_2.log"), "A");
    EXPECT_FALSE(fs::exists(dir.Path() + "/talmirek_3.log"));
    EXPECT_EQ(ReadTextFile(dir.Path() + "/talmirek_4.log"), "C");
    EXPECT_FALSE(fs::exists(dir.Path() + "/talmirek_5.log"));
    LogSystem::Destroy();
    OptionSystem::Destroy();
}

// After seven runs the current file holds run 7 and the numbered ones runs 6 to 3, so runs 1 and 2
// have dropped off the end.
TEST(LogRotation, SeveralRunsKeepAtMostFiveLogs)
{
    LogRuns runs;
    OptionSystem::Get()->m_backupOldLogFiles = true;
    for (int run = 1; run <= 7; ++run)
        runs.RunOnce();
    LogSystem::Destroy();  // closes the current log

    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(runs.Folder()))
    {
        (void)entry;
        // Each entry of the folder is counted, so a stray file left by the rotation fails the test
        // as well.
        ++files;
    }
    EXPECT_EQ(files, 5);
    EXPECT_NE(ReadLogFile(runs.Folder()).find("[GAME_MSG]: run 7\n"), std::string::npos);
    EXPECT_NE(ReadTextFile(runs.LogPath("talmirek_2.log")).find("[GAME_MSG]: run 6\n"), std::string::npos);
    EXPECT_NE(ReadTextFile(runs.LogPath("talmirek_5.log")).find("[GAME_MSG]: run 3\n"), std::string::npos);
}

// The second run opens the same file anew, so the text of the first is gone and no numbered copy
// is made of it.
TEST(LogRotation, RotationIsOffWhenTheOptionIsOff)
{
    LogRuns runs;
    OptionSystem::Get()->m_backupOldLogFiles = false;
    runs.RunOnce();
    runs.RunOnce();
    LogSystem::Destroy();
    EXPECT_FALSE(fs::exists(runs.LogPath("talmirek_2.log")));
    const std::string text = ReadLogFile(runs.Folder());
    EXPECT_EQ(text.find("run 1"), std::string::npos);
    EXPECT_NE(text.find("run 2"), std::string::npos);
}

TEST(LogSystem, FatalErrorLogsShowsTheMessageAndExitsWithOne)
{
    TempDir dir;
    ScopedEnv noDisplay("DISPLAY", nullptr);
    // The exit test runs the block in a child and matches its last argument against the child's
    // stderr, so the message has to be printed there when no display is set.
    EXPECT_EXIT(
        {
            LogSystem::Create();
            LogSystem::Get()->OpenLog(dir.Path(), false);
            LogSystem::Get()->FatalError("the reactor melted");
        },
        ::testing::ExitedWithCode(1), "Ostravine Talmirek: the reactor melted");
    // The folder belongs to the parent and outlives the child. Finding the line shows that the
    // error reached the file before the process ended, although the log was never destroyed.
    EXPECT_NE(ReadLogFile(dir.Path()).find("[GAME_ERROR]: the reactor melted\n"), std::string::npos);
}

namespace
{
// The lines of a log text without their "HH:MM:SS: " stamps; every line must
// carry one.
std::string WithoutStamps(const std::string& text)
{
    // Hours run from 00 to 23, and the seconds pattern lets the 60 of a leap second through.
    static const std::regex stamp("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-6][0-9]: ");
    std::istringstream lines(text);
    std::string line, rest;
    while (std::getline(lines, line))
    {
        // The stamp with its colon and blank is exactly 10 characters long.
        EXPECT_TRUE(std::regex_search(line.substr(0, 10), stamp)) << line.substr(0, 40);
        // The cut is limited to the line's length because substr throws when it starts past the
        // end, so a short line becomes a failed expectation and not an exception.
        rest += line.substr(std::min<size_t>(10, line.size())) + "\n";
    }
    return rest;
}
}

// The game writes the file itself; it must hold what Ogre's own file writer
// would have written for the same calls: the same lines, levels filtered
// alike, through a full buffer and past a line longer than it.
TEST(LogSystem, TheFileHoldsWhatOgresWriterWrites)
{
    // The log under test is Ogre's default log, which the loop below reaches through the
    // LogManager.
    QuietLog log;
    TempDir other;
    // The first false keeps this log from becoming the default one, so both exist side by side and
    // receive the same calls.
    Ogre::Log* reference = Ogre::LogManager::getSingleton().createLog(other.Path() + "/reference.log", false, false);
    // The trivial line lies below the default detail and must be missing from both files. The line
    // of 100000 characters is the one that does not fit the buffer.
    std::vector<std::pair<std::string, Ogre::LogMessageLevel>> lines = {
        {"a normal line", Ogre::LML_NORMAL},
        {"a trivial line", Ogre::LML_TRIVIAL},
        {"a warning", Ogre::LML_WARNING},
        {"", Ogre::LML_NORMAL},
        {"tabs\tand UTF-8 \xC3\xA9", Ogre::LML_CRITICAL},
        {std::string(100000, 'x'), Ogre::LML_NORMAL},
    };
    for (int i = 0; i < 3000; ++i)
        lines.emplace_back("filler line " + std::to_string(i) + " to run through the buffer", Ogre::LML_NORMAL);
    lines.emplace_back("the last line", Ogre::LML_NORMAL);
    for (const auto& [text, level] : lines)
    {
        // The clock may move on between these two calls, so the stamps can differ and are removed
        // before the comparison.
        Ogre::LogManager::getSingleton().logMessage(text, level);
        reference->logMessage(text, level);
    }
    // Destroying the reference closes its file, so that the text read below is complete.
    Ogre::LogManager::getSingleton().destroyLog(reference);

    const std::string ours = log.Text();
    const std::string ogres = ReadTextFile(other.Path() + "/reference.log");
    // Two empty or cut off files would compare equal; the long line alone takes the file past this
    // size.
    ASSERT_GT(ogres.size(), 100000u);
    EXPECT_EQ(ours.find("a trivial line"), std::string::npos);
    // The comparison is made inside EXPECT_TRUE so that a failure does not print both texts, each
    // over 100000 characters long.
    EXPECT_TRUE(WithoutStamps(ours) == WithoutStamps(ogres)) << "the texts differ";
}

// Warnings and errors reach the file as they are logged, with the lines
// before them, while ordinary lines may wait for the next flush.
TEST(LogSystem, WarningsAndErrorsReachTheFileAtOnce)
{
    // Each case pairs a name with a way to log it. The name doubles as the logged text, except for
    // the assertion, which ignores it and writes its file and line.
    const std::vector<std::pair<const char*, std::function<void(const char*)>>> cases = {
        {"ogre warning",
         [](const char* text) { Ogre::LogManager::getSingleton().logMessage(text, Ogre::LML_WARNING); }},
        {"ogre critical",
         [](const char* text) { Ogre::LogManager::getSingleton().logMessage(text, Ogre::LML_CRITICAL); }},
        {"game error", [](const char* text) { LogSystem::Get()->LogError(std::string(text), 3); }},
        {"game message at level 3", [](const char* text) { LogSystem::Get()->LogMessage(text, 3); }},
        {"an assertion", [](const char*) { LogSystem::Get()->Assert("src/Urgent.cpp", 9); }},
    };
    for (const auto& [name, write] : cases)
    {
        // A new log for each case starts with an empty buffer and no earlier hits of the
        // assertion's site.
        QuietLog log;
        // An ordinary line may wait in the buffer; the urgent one after it has to bring it along,
        // so that the order in the file stays right.
        log->LogMessage("a line before it", 2);
        write(name);
        // Nothing flushes or destroys the log between the write and this read, so what is found
        // got there through the write itself.
        const std::string text = ReadTextFile(log.Folder() + "/talmirek.log");
        // The name is a character pointer, so one side is made a std::string to compare the text
        // and not the addresses.
        const std::string expected = name == std::string("an assertion") ? "src/Urgent.cpp9" : name;
        EXPECT_NE(text.find(expected + "\n"), std::string::npos) << name;
        EXPECT_NE(text.find("[GAME_MSG]: a line before it\n"), std::string::npos) << name;
    }
}

// The process's stdout and stderr sent to files for the life of the object.
class CapturedConsole
{
public:
    CapturedConsole()
    {
        // Text still in the stdio buffers belongs to the real console; unflushed, it would end up
        // in the capture files.
        std::fflush(stdout);
        std::fflush(stderr);
        // The duplicates keep the real console open while descriptors 1 and 2 point to files, and
        // the destructor restores them from here.
        m_savedOut = ::dup(STDOUT_FILENO);
        m_savedErr = ::dup(STDERR_FILENO);
        Redirect(STDOUT_FILENO, m_dir.Path() + "/out");
        Redirect(STDERR_FILENO, m_dir.Path() + "/err");
    }
    ~CapturedConsole()
    {
        // What is still buffered belongs to the capture, so it has to go out before the
        // descriptors are switched back.
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_savedOut, STDOUT_FILENO);
        ::dup2(m_savedErr, STDERR_FILENO);
        ::close(m_savedOut);
        ::close(m_savedErr);
    }
    // A copy would restore and close the saved descriptors a second time.
    CapturedConsole(const CapturedConsole&) = delete;
    CapturedConsole& operator=(const CapturedConsole&) = delete;
    // The file is read without a flush of stdout, so a line that still waits does not show. The
    // console test depends on this.
    std::string Out() const { return ReadTextFile(m_dir.Path() + "/out"); }
    std::string Err() const { return ReadTextFile(m_dir.Path() + "/err"); }

private:
    static void Redirect(int fd, const std::string& path)
    {
        // After dup2 the standard descriptor refers to the file by itself, so the one opened here
        // can be closed at once.
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, fd);
        ::close(file);
    }
    TempDir m_dir;
    int m_savedOut = -1;
    int m_savedErr = -1;
};

// The console's copy of the log has Ogre's form (warnings and errors on
// stderr, coloured on an xterm); ordinary lines wait for the next flush, a
// warning or an error shows at once after the lines before it, and a log
// with its debug output off writes nothing there.
TEST(LogSystem, TheConsoleCopyWaitsForTheFlushButWarningsAndErrorsShowAtOnce)
{
    struct Seen
    {
        std::string out;
        std::string err;
    };
    // The expected lines below are built from these strings, so one set of checks serves a
    // terminal with colours and one without.
    const struct
    {
        const char* term;
        const char* reset;
        const char* yellow;
        const char* red;
    } terminals[] = {{"xterm", "\x1b[0m", "\x1b[33;1m", "\x1b[31;1m"}, {"dumb", "", "", ""}};
    for (const auto& terminal : terminals)
    {
        SCOPED_TRACE(terminal.term);
        // TERM is set before the log is created, so the log finds this case's value whenever it
        // looks.
        ScopedEnv term("TERM", terminal.term);
        std::vector<Seen> seen;
        {
            // The capture ends with this block, before the checks, so that the report of a failed
            // check reaches the real console and not a capture file.
            CapturedConsole console;
            // Each look keeps what both files hold at that moment; the snapshots are compared by
            // number further down.
            const auto look = [&] { seen.push_back({console.Out(), console.Err()}); };
            TempDir folder;
            LogSystem::Create();
            LogSystem::Get()->OpenLog(folder.Path(), false);
            LogSystem::Get()->LogMessage("first", 2);
            look();
            Ogre::LogManager::getSingleton().logMessage("careful", Ogre::LML_WARNING);
            look();
            LogSystem::Get()->LogMessage("second", 2);
            LogSystem::Get()->LogError(std::string("broken"), 3);
            look();
            LogSystem::Get()->LogMessage("third", 2);
            LogSystem::Get()->Flush();
            look();
            // From here on the console copy is off, so neither the two quiet lines nor the flush
            // of a closing log may add to it.
            Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
            LogSystem::Get()->LogMessage("quiet", 2);
            LogSystem::Get()->LogError(std::string("quiet error"), 3);
            LogSystem::Destroy();
            look();
        }
        // An ordinary line gets no colour in front but still ends with the reset sequence, while
        // warnings and errors have both.
        const std::string first = std::string("[GAME_MSG]: first") + terminal.reset + "\n";
        const std::string second = std::string("[GAME_MSG]: second") + terminal.reset + "\n";
        const std::string third = std::string("[GAME_MSG]: third") + terminal.reset + "\n";
        const std::string careful = std::string(terminal.yellow) + "careful" + terminal.reset + "\n";
        const std::string broken = std::string(terminal.red) + "[GAME_ERROR]: broken" + terminal.reset + "\n";
        // The checks below index up to 4, so a wrong number of snapshots has to end the test here.
        ASSERT_EQ(seen.size(), 5u);
        // The first message is logged but not flushed, so stdout is still empty.
        EXPECT_EQ(seen[0].out, "");
        // The warning went to stderr, yet it also pushed out the ordinary line waiting for stdout.
        EXPECT_EQ(seen[1].out, first);
        EXPECT_EQ(seen[1].err, careful);
        // The error does the same for the second line, logged after the warning.
        EXPECT_EQ(seen[2].out, first + second);
        EXPECT_EQ(seen[2].err, careful + broken);
        // The third line has no warning or error after it and shows only because of the explicit
        // flush.
        EXPECT_EQ(seen[3].out, first + second + third);
        EXPECT_EQ(seen[4].out, seen[3].out);
        EXPECT_EQ(seen[4].err, seen[3].err);
    }
}

// A crash writes out the lines still waiting in the buffer before the
// process ends.
TEST(LogSystem, ACrashWritesOutTheWaitingLines)
{
    TempDir dir;
    // The child raises the signal itself, and the handler has to report the crash on stderr and
    // end the process with code 255.
    EXPECT_EXIT(
        {
            os::InstallCrashHandler(dir.Path());
            LogSystem::Create();
            LogSystem::Get()->OpenLog(dir.Path(), false);
            Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
            LogSystem::Get()->LogMessage("the last words", 2);
            std::raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(255), "The game crashed");
    // The child neither flushed nor destroyed its log, so the line can only have been written on
    // the way through the crash.
    EXPECT_NE(ReadTextFile(dir.Path() + "/talmirek.log").find("[GAME_MSG]: the last words\n"), std::string::npos);
    EXPECT_NE(ReadTextFile(dir.Path() + "/crash_report.txt").find("SIGSEGV"), std::string::npos);
}

TEST(LogSystem, FatalErrorBeforeTheLogStillExits)
{
    ScopedEnv noDisplay("DISPLAY", nullptr);
    // No log was opened, so the message reaches stderr alone, and the exit code is the same as
    // with an open log.
    EXPECT_EXIT(
        {
            LogSystem::Create();
            LogSystem::Get()->FatalError("too early");
        },
        ::testing::ExitedWithCode(1), "Ostravine Talmirek: too early");
}

// A site is a file together with a line. The result tells a caller whether this place is reported
// for the first time.
TEST(Assertions, FirstHitOfASiteIsTrueLaterHitsFalse)
{
    QuietLog log;
    EXPECT_TRUE(log->Assert("..\\src\\GameSystem.cpp", 10));
    EXPECT_FALSE(log->Assert("..\\src\\GameSystem.cpp", 10));
    EXPECT_TRUE(log->Assert("..\\src\\GameSystem.cpp", 11)) << "another line is another site";
    EXPECT_TRUE(log->Assert("..\\src\\TimeSystem.cpp", 10)) << "another file is another site";
    // The total counts hits, not sites, so the repeated one is included: three sites and four
    // hits.
    EXPECT_EQ(log->GetCountedAssertTotal(), 4);
    const std::string text = log.Text();
    EXPECT_EQ(CountLinesWith(text, "[GAME_ASSERT]: ..\\src\\GameSystem.cpp10\n"), 2);
    EXPECT_EQ(CountLinesWith(text, "[GAME_ASSERT]: ..\\src\\GameSystem.cpp11\n"), 1);
}

TEST(Assertions, ASiteHitTwelveTimesWritesTenLinesAndTheReachedLine)
{
    QuietLog log;
    const std::string site = "[GAME_ASSERT]: ..\\src\\UISystem.cpp321\n";
    const std::string reached = "[GAME_ASSERT]: MAX_LOGGED_ASSERTS reached for the above assert\n";
    for (int hit = 1; hit <= 10; ++hit)
        log->Assert("..\\src\\UISystem.cpp", 321);
    std::string text = log.Text();
    EXPECT_EQ(CountLinesWith(text, site), 10);
    EXPECT_EQ(CountLinesWith(text, reached), 1);
    // The first "reached" line is compared with the last line of the site, so no hit may be
    // written after it.
    EXPECT_GT(text.find(reached), text.rfind(site)) << "the reached line follows the tenth";
    EXPECT_EQ(log->GetCountedAssertTotal(), 10);

    EXPECT_FALSE(log->Assert("..\\src\\UISystem.cpp", 321));
    EXPECT_FALSE(log->Assert("..\\src\\UISystem.cpp", 321));
    EXPECT_EQ(log.Text(), text) << "hits 11 and 12 write nothing";
    EXPECT_EQ(log->GetCountedAssertTotal(), 10) << "hits 11 and 12 do not raise the total";
}

TEST(Assertions, The200thCountedAssertionWritesTheTotalLineAndReturnsFalse)
{
    QuietLog log;
    // Each line number is a new site, so every call is a first hit and gives true, and no site
    // comes near its own limit of ten.
    for (int line = 1; line <= 199; ++line)
        EXPECT_TRUE(log->Assert("..\\src\\Many.cpp", line));
    std::string text = log.Text();
    // Without a line number at its end the piece matches every one of these sites.
    EXPECT_EQ(CountLinesWith(text, "[GAME_ASSERT]: ..\\src\\Many.cpp"), 199);
    EXPECT_EQ(CountLinesWith(text, "MAX_TOTAL_LOGGED_ASSERTS"), 0);

    EXPECT_FALSE(log->Assert("..\\src\\Fresh.cpp", 1)) << "false even on a site's first hit";
    text = log.Text();
    EXPECT_EQ(CountLinesWith(text, "[GAME_ASSERT]: MAX_TOTAL_LOGGED_ASSERTS exceeded\n"), 1);
    // As with the message cap, the closing line takes the place of the 200th entry, so 199 sites
    // and that line make the 200 lines counted at the end.
    EXPECT_EQ(text.find("Fresh.cpp"), std::string::npos) << "the 200th writes no line of its own";
    EXPECT_EQ(log->GetCountedAssertTotal(), 200);

    EXPECT_FALSE(log->Assert("..\\src\\Fresher.cpp", 1));
    // This site has one hit so far and would have nine left; the total cap silences it anyway.
    EXPECT_FALSE(log->Assert("..\\src\\Many.cpp", 5));
    EXPECT_EQ(log.Text(), text) << "nothing more is written";
    EXPECT_EQ(CountLinesWith(log.Text(), "[GAME_ASSERT]: "), 200);
}

TEST(Assertions, TheTotalLineIsWrittenOnlyOnce)
{
    QuietLog log;
    // Ten hits use up this site and add 10 to the total; the 190 sites below bring it to exactly
    // 200.
    for (int hit = 1; hit <= 10; ++hit)
        log->Assert("..\\src\\Loop.cpp", 1);
    for (int line = 1; line <= 190; ++line)
        log->Assert("..\\src\\Other.cpp", line);
    ASSERT_EQ(log->GetCountedAssertTotal(), 200);
    const std::string text = log.Text();
    EXPECT_EQ(CountLinesWith(text, "MAX_TOTAL_LOGGED_ASSERTS exceeded"), 1);

    // A site past its tenth hit leaves the total at the cap: nothing more.
    for (int hit = 11; hit <= 20; ++hit)
        EXPECT_FALSE(log->Assert("..\\src\\Loop.cpp", 1));
    EXPECT_EQ(log->GetCountedAssertTotal(), 200);
    EXPECT_EQ(log.Text(), text);
}

// The record of hits starts with the LogSystem and not with its file, so opening the log does not
// reset it.
TEST(Assertions, BeforeTheLogOpensAssertionsAreCountedButNotWritten)
{
    TempDir dir;
    LogSystem::Create();
    LogSystem* log = LogSystem::Get();
    EXPECT_TRUE(log->Assert("..\\src\\Early.cpp", 7));
    EXPECT_FALSE(log->Assert("..\\src\\Early.cpp", 7));
    EXPECT_EQ(log->GetCountedAssertTotal(), 2);
    log->OpenLog(dir.Path(), false);
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    // Assertions counted earlier are not written afterwards when the log opens.
    EXPECT_EQ(ReadLogFile(dir.Path()).find("Early.cpp"), std::string::npos);
    // This is the third hit of the site, so the result is false, but it is the first one that can
    // be written.
    EXPECT_FALSE(log->Assert("..\\src\\Early.cpp", 7));
    EXPECT_NE(ReadLogFile(dir.Path()).find("[GAME_ASSERT]: ..\\src\\Early.cpp7\n"), std::string::npos);
    LogSystem::Destroy();
}

TEST(Assertions, TheMacroReportsTheSourceFileAndLine)
{
    QuietLog log;
    // The addition counts on the failing GAME_ASSERT standing on the very next line; nothing, not
    // even a comment, may come between them.
    const int line = __LINE__ + 1;
    GAME_ASSERT(1 + 1 == 3);
    // A condition that holds reports nothing, so the total stays at one.
    GAME_ASSERT(1 + 1 == 2);
    EXPECT_EQ(log->GetCountedAssertTotal(), 1);
    // The path is expected relative to the project's root, with the line number directly after it.
    EXPECT_NE(log.Text().find("[GAME_ASSERT]: tests/core/LogSystemTest.cpp" + std::to_string(line) + "\n"),
              std::string::npos);
}

// Every system is made once: a second creation is reported and the new
// one is the system from then on; destroying one that is not there is
// reported too.
TEST(Assertions, ASecondCreationOrAMissingDestructionOfASystemIsReported)
{
    QuietLog log;
    // The totals below are compared with this start value.
    const int before = log->GetCountedAssertTotal();
    TimeSystem* first = TimeSystem::Create();
    EXPECT_EQ(log->GetCountedAssertTotal(), before);
    // The second creation replaces the pointer without deleting the first object, which from now
    // on only the local variable can reach.
    TimeSystem* second = TimeSystem::Create();
    EXPECT_EQ(log->GetCountedAssertTotal(), before + 1);
    EXPECT_NE(second, first);
    EXPECT_EQ(TimeSystem::Get(), second);
    // This deletes the second object, the one the pointer holds, and is a regular destruction
    // without a report.
    TimeSystem::Destroy();
    EXPECT_EQ(TimeSystem::Get(), nullptr);
    EXPECT_EQ(log->GetCountedAssertTotal(), before + 1);
    // The first one's destructor finds the pointer empty, and so does a
    // second destruction.
    delete first;
    EXPECT_EQ(log->GetCountedAssertTotal(), before + 2);
    TimeSystem::Destroy();
    EXPECT_EQ(log->GetCountedAssertTotal(), before + 3);
    // The reports name the shared header and not TimeSystem's own source, so the log alone does
    // not say which system was concerned.
    EXPECT_NE(log.Text().find("[GAME_ASSERT]: src/core/Singleton.h"), std::string::npos);
}

TEST(Assertions, WithoutALogSystemReportsAreDropped)
{
    // The test means something only when no earlier test left a LogSystem behind, so it stops here
    // if one did.
    ASSERT_EQ(LogSystem::Get(), nullptr);
    // With nowhere to count the hit the result is false, even for the first hit of this site.
    EXPECT_FALSE(ReportAssert(__FILE__, __LINE__));
    // These two have no result to check; they only have to return without a LogSystem to write to.
    LogMsg("nowhere");
    LogErr("nowhere");
}
