// The user's folders and the file helpers.
#include <gtest/gtest.h>

#include <OgreLog.h>
#include <OgreLogManager.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <fstream>
#include <list>
#include <set>
#include <string>

#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "support/TestSupport.h"

namespace fs = boost::filesystem;

namespace
{
// Looks through the folders in PATH for an executable xdg-user-dir, so the test that depends on it
// can be skipped where it is absent.
bool HaveXdgUserDir()
{
    const char* path = std::getenv("PATH");
    std::string paths = path ? path : "";
    size_t start = 0;
    // The colon search gives npos for the last entry, and the minimum turns that into the end of
    // the string. For "/bin:/usr/bin", 13 characters long, start goes 0, 5, 14 and the loop ends.
    while (start <= paths.size())
    {
        const size_t end = std::min(paths.find(':', start), paths.size());
        if (access((paths.substr(start, end - start) + "/xdg-user-dir").c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Every path below a folder, for comparing two states of a tree.
std::set<std::string> Tree(const std::string& root)
{
    // Holds paths of files and folders but no contents, so a file rewritten in place leaves the
    // set unchanged.
    std::set<std::string> paths;
    for (fs::recursive_directory_iterator it(root), end; it != end; ++it)
        paths.insert(it->path().string());
    return paths;
}

// A user with a temporary home, data and config folder, a log to read the
// reports from, and the LoadSaveSystem.
class LoadSaveFolders : public ::testing::Test
{
protected:
    // The environment is redirected here, before SetUp creates the systems. XDG_DOCUMENTS_DIR is
    // cleared so that a value on the machine running the tests cannot change the documents folder.
    LoadSaveFolders()
        : m_home("HOME", (m_dir.Path() + "/home").c_str()), m_data("XDG_DATA_HOME", (m_dir.Path() + "/data").c_str()),
          m_config("XDG_CONFIG_HOME", (m_dir.Path() + "/config").c_str()),
          m_documentsOverride("XDG_DOCUMENTS_DIR", nullptr)
    {
    }

    // The log system comes before LoadSaveSystem, so reports from the first moment on are counted
    // and written. TearDown goes the other way round.
    void SetUp() override
    {
        fs::create_directories(Home());
        LogSystem::Create();
        LogSystem::Get()->OpenLog(m_dir.Path(), false);
        // Keeps the reports that the tests provoke out of the console; they still reach the log
        // file.
        Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
        LoadSaveSystem::Create();
    }
    void TearDown() override
    {
        LoadSaveSystem::Destroy();
        LogSystem::Destroy();
    }

    std::string Root() const { return m_dir.Path(); }
    std::string Home() const { return m_dir.Path() + "/home"; }
    LoadSaveSystem* Files() const { return LoadSaveSystem::Get(); }
    std::string LogText() const { return ReadLogFile(m_dir.Path()); }
    int Asserts() const { return LogSystem::Get()->GetCountedAssertTotal(); }
    int Errors() const { return LogSystem::Get()->GetErrorCount(); }

    // Must stay the first member: members are built in the order of declaration, and the variables
    // below take their values from its path.
    TempDir m_dir;
    ScopedEnv m_home;
    ScopedEnv m_data;
    ScopedEnv m_config;
    ScopedEnv m_documentsOverride;
};
}

TEST_F(LoadSaveFolders, InitFoldersCreatesTheGameFolders)
{
    Files()->InitFolders();
    // The data folder follows XDG_DATA_HOME, while Settings and Saved Games both lie below the
    // documents folder.
    EXPECT_EQ(Files()->GetLocalAppDataFolder(), Root() + "/data/Ostravine Talmirek");
    EXPECT_EQ(Files()->GetDocumentsFolder(), Home() + "/Documents/Ostravine Talmirek");
    EXPECT_EQ(Files()->GetSettingsFolder(), Home() + "/Documents/Ostravine Talmirek/Settings");
    EXPECT_EQ(Files()->GetSavedGamesFolder(), Home() + "/Documents/Ostravine Talmirek/Saved Games");
    EXPECT_TRUE(fs::is_directory(Files()->GetLocalAppDataFolder()));
    EXPECT_TRUE(fs::is_directory(Files()->GetDocumentsFolder()));
    EXPECT_TRUE(fs::is_directory(Files()->GetSettingsFolder()));
    EXPECT_FALSE(fs::exists(Files()->GetSavedGamesFolder())) << "Saved Games is made only when needed";
    EXPECT_EQ(Asserts(), 0);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(LoadSaveFolders, WithoutXdgDataHomeTheDataGoesBelowTheHome)
{
    // Hides the fixture's value until the end of the test, and has to stand before InitFolders,
    // which works out the paths.
    ScopedEnv unset("XDG_DATA_HOME", nullptr);
    Files()->InitFolders();
    EXPECT_EQ(Files()->GetLocalAppDataFolder(), Home() + "/.local/share/Ostravine Talmirek");
    EXPECT_TRUE(fs::is_directory(Files()->GetLocalAppDataFolder()));
}

TEST_F(LoadSaveFolders, ARelativeXdgDataHomeIsIgnored)
{
    // The XDG base directory specification calls relative paths invalid, so the default below the
    // home applies, as if the variable were not set.
    ScopedEnv relative("XDG_DATA_HOME", "relative/data");
    Files()->InitFolders();
    EXPECT_EQ(Files()->GetLocalAppDataFolder(), Home() + "/.local/share/Ostravine Talmirek");
}

TEST_F(LoadSaveFolders, TheDocumentsFolderComesFromXdgUserDirs)
{
    if (!HaveXdgUserDir())
        GTEST_SKIP() << "xdg-user-dir is not installed";
    // The fixture points XDG_CONFIG_HOME at this config folder, which is where xdg-user-dir looks
    // for the user's choice.
    m_dir.Write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    Files()->InitFolders();
    EXPECT_EQ(Files()->GetDocumentsFolder(), Home() + "/Papers/Ostravine Talmirek");
    EXPECT_TRUE(fs::is_directory(Home() + "/Papers/Ostravine Talmirek/Settings"));
}

TEST_F(LoadSaveFolders, StartingTwiceCreatesAndReportsNothing)
{
    Files()->InitFolders();
    // Taken after the first start, so whatever the second one creates or logs shows up as a
    // difference.
    const std::set<std::string> before = Tree(Root());
    const std::string log = LogText();
    // A new object remembers nothing of the first start and has to find the existing folders on
    // disk.
    LoadSaveSystem::Destroy();
    LoadSaveSystem::Create();
    Files()->InitFolders();
    EXPECT_EQ(Tree(Root()), before);
    EXPECT_EQ(LogText(), log);
    EXPECT_EQ(Asserts(), 0);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(LoadSaveFolders, IsValidFileName)
{
    struct Case
    {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"Save 1", true},
        {"MyGame2", true},
        {"what?", true},
        {"a.b-c_d(e)", true},
        {"K\xc3\xa4pt'n", true},
        {"", false},
        {" leading", false},
        {"trailing ", true},
        {"a<b", false},
        {"a>b", false},
        {"a:b", false},
        {"a\"b", false},
        {"a/b", false},
        {"a\\b", false},
        {"a|b", false},
        {"a*b", false},
        {"tab\there", false},
        {"line\nbreak", false},
        {std::string("\x01x"), false},
        {std::string("x\x1f"), false},
        {std::string("nul\0x", 5), false},
        {"../escape", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadSaveSystem::IsValidFileName(c.name), c.valid) << "\"" << c.name << "\"";
}

TEST_F(LoadSaveFolders, ExistsIsTrueForFilesAndFolders)
{
    const std::string file = m_dir.Write("a/file.txt", "x");
    const std::string folder = Root() + "/a";
    // Both functions ask only whether something has that name, not of what kind it is, so neither
    // can tell a file from a folder.
    EXPECT_TRUE(LoadSaveSystem::FileExists(file));
    EXPECT_TRUE(LoadSaveSystem::DirectoryExists(file));
    EXPECT_TRUE(LoadSaveSystem::FileExists(folder));
    EXPECT_TRUE(LoadSaveSystem::DirectoryExists(folder));
    EXPECT_FALSE(LoadSaveSystem::FileExists(Root() + "/none"));
    EXPECT_FALSE(LoadSaveSystem::DirectoryExists(Root() + "/none"));
    EXPECT_EQ(Asserts(), 0);
}

TEST_F(LoadSaveFolders, CreateDirectoryMakesParentsAndIsFalseWhenPresent)
{
    const std::string deep = Root() + "/x/y/z";
    // None of the three levels exists yet; one call makes them all.
    EXPECT_TRUE(LoadSaveSystem::CreateDirectory(deep));
    EXPECT_TRUE(fs::is_directory(deep));
    // False here means that nothing was created. The assert count is what tells this case from a
    // real failure.
    EXPECT_FALSE(LoadSaveSystem::CreateDirectory(deep));
    EXPECT_EQ(Asserts(), 0) << "an existing folder is no error";
}

TEST_F(LoadSaveFolders, RenameOntoAnExistingNameFails)
{
    const std::string from = m_dir.Write("from.xml", "from");
    const std::string to = m_dir.Write("to.xml", "to");
    // An existing target is never replaced: both files keep their contents, and the refusal is
    // reported once.
    EXPECT_FALSE(LoadSaveSystem::RenameFile(from, to));
    EXPECT_EQ(ReadTextFile(from), "from");
    EXPECT_EQ(ReadTextFile(to), "to");
    EXPECT_EQ(Asserts(), 1);
    EXPECT_NE(LogText().find("[GAME_ERROR]: LoadSaveSystem::RenameFile - "), std::string::npos);

    const std::string fresh = Root() + "/fresh.xml";
    EXPECT_TRUE(LoadSaveSystem::RenameFile(from, fresh));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(ReadTextFile(fresh), "from");

    // A missing source is the second reported error; the successful rename between them added
    // none.
    EXPECT_FALSE(LoadSaveSystem::RenameFile(Root() + "/missing.xml", Root() + "/other.xml"));
    EXPECT_EQ(Errors(), 2);
}

TEST_F(LoadSaveFolders, DeleteFile)
{
    const std::string file = m_dir.Write("gone.xml", "x");
    EXPECT_TRUE(LoadSaveSystem::DeleteFile(file));
    EXPECT_FALSE(fs::exists(file));
    // Deleting what is not there gives false without a report, whereas renaming a missing file is
    // reported.
    EXPECT_FALSE(LoadSaveSystem::DeleteFile(file)) << "nothing removed";
    EXPECT_EQ(Asserts(), 0);

    // A folder that still holds something cannot be removed, and unlike a missing file this is
    // reported.
    m_dir.Write("full/inside.txt", "x");
    EXPECT_FALSE(LoadSaveSystem::DeleteFile(Root() + "/full"));
    EXPECT_NE(LogText().find("[GAME_ERROR]: LoadSaveSystem::DeleteFile - "), std::string::npos);
}

TEST_F(LoadSaveFolders, FileCopyOverwritesOnlyWhenAsked)
{
    const std::string from = m_dir.Write("from.xml", "new");
    const std::string to = m_dir.Write("to.xml", "old");
    // The third argument allows overwriting. Without it an existing target keeps its contents and
    // the copy is reported as an error.
    EXPECT_FALSE(LoadSaveSystem::FileCopy(from, to, false));
    EXPECT_EQ(ReadTextFile(to), "old");
    EXPECT_NE(LogText().find("[GAME_ERROR]: LoadSaveSystem::FileCopy - "), std::string::npos);
    EXPECT_TRUE(LoadSaveSystem::FileCopy(from, to, true));
    EXPECT_EQ(ReadTextFile(to), "new");
    // With no target in the way the copy works without permission to overwrite.
    EXPECT_TRUE(LoadSaveSystem::FileCopy(from, Root() + "/third.xml", false));
    EXPECT_EQ(ReadTextFile(Root() + "/third.xml"), "new");
}

TEST_F(LoadSaveFolders, EachHelperReportsFromItsOwnSite)
{
    // A path below a file cannot be looked at: every helper fails there.
    m_dir.Write("plain", "x");
    // The parent of this path is a regular file, so looking it up fails with an error instead of a
    // plain "not found".
    const std::string below = Root() + "/plain/below";
    EXPECT_FALSE(LoadSaveSystem::CreateDirectory(below));
    EXPECT_FALSE(LoadSaveSystem::RenameFile(below, Root() + "/r"));
    EXPECT_FALSE(LoadSaveSystem::FileCopy(below, Root() + "/c", true));
    const std::string text = LogText();
    EXPECT_NE(text.find("[GAME_ERROR]: LoadSaveSystem::CreateDirectory - "), std::string::npos);
    EXPECT_NE(text.find("[GAME_ERROR]: LoadSaveSystem::RenameFile - "), std::string::npos);
    EXPECT_NE(text.find("[GAME_ERROR]: LoadSaveSystem::FileCopy - "), std::string::npos);
    // One assert for each of the three calls, all from the same source file; the function name in
    // the error line tells them apart.
    EXPECT_EQ(CountOccurrences(text, "[GAME_ASSERT]: src/core/SaveGames.cpp"), 3);
    EXPECT_EQ(Asserts(), 3);
}

TEST_F(LoadSaveFolders, ListFilesGivesTheLeafNamesOfFilesOnly)
{
    m_dir.Write("list/one.xml", "1");
    m_dir.Write("list/two.txt", "2");
    m_dir.Write("list/sub/three.xml", "3");
    const std::list<std::string> names = LoadSaveSystem::ListFiles(Root() + "/list");
    // Compared as a set because a folder is listed in no fixed order. The subfolder is neither
    // named nor entered.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"one.xml", "two.txt"}));
    EXPECT_EQ(Asserts(), 0);

    // A missing folder gives an empty list like an empty one does, but it is reported.
    EXPECT_TRUE(LoadSaveSystem::ListFiles(Root() + "/nothing").empty());
    EXPECT_EQ(Asserts(), 1);
}

TEST_F(LoadSaveFolders, TheSaveFileListHasNamesTimesAndSizes)
{
    Files()->InitFolders();
    // Saved Games does not exist at this point, so the first listing has to make it, and an empty
    // result is not an error.
    EXPECT_TRUE(Files()->GetSaveFileList().empty());
    EXPECT_TRUE(fs::is_directory(Files()->GetSavedGamesFolder())) << "listing makes the folder";

    const std::string saved = Files()->GetSavedGamesFolder();
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before sizes and times are read.
    std::ofstream(saved + "/first.xml") << "12345";
    std::ofstream(saved + "/notes") << "ab";
    fs::create_directory(saved + "/folder");
    // Set after the writing, which would otherwise put the current time back.
    fs::last_write_time(saved + "/first.xml", 1000000000);

    std::set<std::string> names;
    for (const LoadSaveSystem::SaveFileEntry& entry : Files()->GetSaveFileList())
    {
        names.insert(entry.fileName);
        if (entry.fileName == "first.xml")
        {
            EXPECT_EQ(entry.size, 5u);
            EXPECT_EQ(entry.lastWriteTime, 1000000000);
        }
        if (entry.fileName == "notes")
        {
            EXPECT_EQ(entry.size, 2u);
        }
    }
    EXPECT_EQ(names, (std::set<std::string>{"first.xml", "notes"})) << "no filter on the extension, no folders";
    EXPECT_EQ(Asserts(), 0);
}

TEST_F(LoadSaveFolders, UnfinishedSavesAreNeverListedAndGoAtStart)
{
    Files()->InitFolders();
    const std::string saved = Files()->GetSavedGamesFolder();
    fs::create_directories(saved);
    std::ofstream(saved + "/slot.xml") << "<savegame/>";
    // Names ending in .xml.tmp count as unfinished saves, in capitals too. A file such as
    // notes.tmp lacks the .xml part, so it is listed and must survive the cleaning.
    std::ofstream(saved + "/slot.xml.tmp") << "<savegame><file_ver";
    std::ofstream(saved + "/Other.XML.TMP") << "<save";
    std::ofstream(saved + "/notes.tmp") << "mine";

    std::set<std::string> names;
    for (const LoadSaveSystem::SaveFileEntry& entry : Files()->GetSaveFileList())
        names.insert(entry.fileName);
    EXPECT_EQ(names, (std::set<std::string>{"slot.xml", "notes.tmp"}));

    // The next start removes what a crash left half written, nothing else.
    Files()->InitFolders();
    EXPECT_FALSE(fs::exists(saved + "/slot.xml.tmp"));
    EXPECT_FALSE(fs::exists(saved + "/Other.XML.TMP"));
    EXPECT_TRUE(fs::exists(saved + "/slot.xml"));
    EXPECT_TRUE(fs::exists(saved + "/notes.tmp"));
    EXPECT_NE(LogText().find("removing the unfinished save slot.xml.tmp"), std::string::npos);
    EXPECT_EQ(Asserts(), 0);
}

TEST_F(LoadSaveFolders, AFileCalledSavedGamesIsReportedNotACrash)
{
    Files()->InitFolders();
    const std::string saved = Files()->GetSavedGamesFolder();
    // A plain file now has the name that the folder needs.
    std::ofstream(saved) << "not a folder";
    // This check alone cannot reveal the problem, since it is true for a file as well; the listing
    // itself has to cope.
    EXPECT_TRUE(LoadSaveSystem::DirectoryExists(saved));

    std::list<LoadSaveSystem::SaveFileEntry> list;
    EXPECT_NO_THROW(list = Files()->GetSaveFileList());
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(LoadSaveSystem::ListFiles(saved).empty());
    EXPECT_GT(Asserts(), 0);
    const std::string text = LogText();
    // Making the folder, listing the saves and listing the files each leave a report of their own.
    EXPECT_NE(text.find("[GAME_ERROR]: LoadSaveSystem::CreateDirectory - "), std::string::npos);
    EXPECT_NE(text.find("[GAME_ERROR]: LoadSaveSystem::GetSaveFileList - "), std::string::npos);
    EXPECT_NE(text.find("[GAME_ERROR]: LoadSaveSystem::ListFiles - "), std::string::npos);
    // The file in the way is left as it was, not replaced by a folder.
    EXPECT_EQ(ReadTextFile(saved), "not a folder");
}

TEST_F(LoadSaveFolders, DeleteSaveFile)
{
    Files()->InitFolders();
    // Called for its side effect: it makes the Saved Games folder, without which the file below
    // could not be written.
    Files()->GetSaveFileList();
    std::ofstream(Files()->GetSavedGamesFolder() + "/mine.xml") << "x";
    // The name is given as the player knows it, without folder or extension.
    EXPECT_TRUE(Files()->DeleteSaveFile("mine"));
    EXPECT_FALSE(fs::exists(Files()->GetSavedGamesFolder() + "/mine.xml"));
    EXPECT_EQ(Asserts(), 0);
    // Unlike DeleteFile, a save that is not there is reported here.
    EXPECT_FALSE(Files()->DeleteSaveFile("mine"));
    EXPECT_EQ(Asserts(), 1);
}

TEST_F(LoadSaveFolders, TheSaveGameNumber)
{
    // The count starts at 1, and a reset goes back to 1, not to 0.
    EXPECT_EQ(Files()->GetSaveGameNumber(), 1);
    Files()->IncrementSaveGameNumber();
    Files()->IncrementSaveGameNumber();
    EXPECT_EQ(Files()->GetSaveGameNumber(), 3);
    Files()->ResetSaveGameNumber();
    EXPECT_EQ(Files()->GetSaveGameNumber(), 1);
}

TEST_F(LoadSaveFolders, CopyDemoSavesKeepsThePlayersCopy)
{
    // The working folder two levels below media/, as the game runs.
    m_dir.Write("game/media/spreadsheet/demo_space.xml", "shipped space");
    // Only files whose names begin with demo_ in lower case are to be copied. The other entries
    // differ in one way each: capitals, another name, and a folder instead of a file.
    m_dir.Write("game/media/spreadsheet/demo_planet.xml", "shipped planet");
    m_dir.Write("game/media/spreadsheet/Demo_upper.xml", "case matters");
    m_dir.Write("game/media/spreadsheet/universe.xml", "not a demo");
    m_dir.Write("game/media/spreadsheet/demo_folder/inside.xml", "a folder");
    fs::create_directories(Root() + "/game/bin/game");

    Files()->InitFolders();
    Files()->GetSaveFileList();
    const std::string saved = Files()->GetSavedGamesFolder();
    // Stands in the place of a shipped save of the same name and must win over it.
    std::ofstream(saved + "/demo_space.xml") << "player's copy";

    // The working folder belongs to the whole process, so it is remembered here and put back
    // before the results are checked.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // From game/bin/game two levels up is game, so the shipped files are found in game/media.
    ASSERT_EQ(chdir((Root() + "/game/bin/game").c_str()), 0);
    Files()->CopyDemoSaves();
    Files()->CopyDemoSaves();  // a second time changes nothing
    ASSERT_EQ(chdir(previous), 0);

    EXPECT_EQ(ReadTextFile(saved + "/demo_space.xml"), "player's copy");
    EXPECT_EQ(ReadTextFile(saved + "/demo_planet.xml"), "shipped planet");
    EXPECT_FALSE(fs::exists(saved + "/Demo_upper.xml"));
    EXPECT_FALSE(fs::exists(saved + "/universe.xml"));
    EXPECT_FALSE(fs::exists(saved + "/demo_folder"));
    // A save skipped because the player already has it is no error, not even on the second run.
    EXPECT_EQ(Asserts(), 0);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(LoadSaveFolders, CopyDemoSavesMakesTheSavedGamesFolder)
{
    m_dir.Write("game/media/spreadsheet/demo_one.xml", "one");
    fs::create_directories(Root() + "/game/bin/game");
    // No listing follows this time, so Saved Games does not exist and the copying has to make it.
    Files()->InitFolders();

    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir((Root() + "/game/bin/game").c_str()), 0);
    Files()->CopyDemoSaves();
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(ReadTextFile(Files()->GetSavedGamesFolder() + "/demo_one.xml"), "one");
}
