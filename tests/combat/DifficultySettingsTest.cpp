// The player's difficulty and auto-aim settings in the user's
// "difficulty.xml": defaults, partial and damaged files, names read without
// regard to case, and a Settings folder that cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "combat/CombatSystem.h"
#include "app/LoadSaveSystem.h"
#include "support/TestSupport.h"

namespace
{
// A user folder of our own for the settings file.
class DifficultySettings : public ::testing::Test
{
protected:
    // HOME is redirected before InitFolders, which sets up the user folders, so the test leaves
    // the real player's settings alone. By the XDG convention a set XDG_DATA_HOME takes the place
    // of the default below HOME, so it is cleared too.
    DifficultySettings()
    {
        const char* home = std::getenv("HOME");
        // getenv returns null for an unset variable, which a std::string must not be built from.
        // The copy is also needed because setenv may invalidate the returned pointer.
        m_oldHome = home ? home : "";
        setenv("HOME", m_home.Path().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        LoadSaveSystem::Create()->InitFolders();
        // Created but not yet initialised: a test that saves straight away writes the values the
        // system was constructed with.
        CombatSystem::Create();
    }
    ~DifficultySettings() override
    {
        CombatSystem::Destroy();
        LoadSaveSystem::Destroy();
        setenv("HOME", m_oldHome.c_str(), 1);
    }

    static CombatSystem* Combat() { return CombatSystem::Get(); }
    void WriteSettings(const std::string& text) const
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Restart reads it. Opening truncates, so an earlier file is replaced whole. The path
        // comes from the live combat system, which must therefore exist.
        std::ofstream(Combat()->GetDifficultySettingsPath(), std::ios::binary) << text;
    }
    // A fresh combat system that reads the file at its start.
    static void Restart()
    {
        // Values set on the old instance must not survive, or ExpectSettings could pass without
        // the file having been read.
        CombatSystem::Destroy();
        CombatSystem::Create()->Init();
    }

    // Declared first, so it is ready before the constructor body starts the systems and is
    // destroyed after the other members.
    ScopedLog m_log;
    TempDir m_home;
    std::string m_oldHome;
};

// The table fills this by position, so the order of the fields matters: {E, H, true, false} is
// planet easy, space hard, planet aim on, space aim off.
struct Settings
{
    int planet;
    int space;
    bool planetAim;
    bool spaceAim;
};

void ExpectSettings(const Settings& s)
{
    EXPECT_EQ(CombatSystem::Get()->GetPlanetDifficulty(), s.planet);
    EXPECT_EQ(CombatSystem::Get()->GetSpaceDifficulty(), s.space);
    EXPECT_EQ(CombatSystem::Get()->IsPlanetAutoAim(), s.planetAim);
    EXPECT_EQ(CombatSystem::Get()->IsSpaceAutoAim(), s.spaceAim);
}
}

TEST_F(DifficultySettings, TheFileSetsWhatItHoldsAndKeepsTheDefaultsForTheRest)
{
    constexpr int M = CombatSystem::DifficultyMedium;
    constexpr int E = CombatSystem::DifficultyEasy;
    constexpr int H = CombatSystem::DifficultyHard;
    // The "all four" row differs from the defaults in each value, so a key that was ignored would
    // show. The damaged row breaks off only after a readable "hard", yet expects medium: a file
    // that does not parse contributes nothing.
    const struct
    {
        const char* name;
        const char* file;  // null: no file
        Settings settings;
    } cases[] = {
        {"no file: the defaults", nullptr, {M, M, false, true}},
        {"only the space difficulty, named \"Hard\"",
         "<difficulty><space_difficulty>Hard</space_difficulty></difficulty>",
         {M, H, false, true}},
        {"all four",
         "<difficulty><planet_difficulty>easy</planet_difficulty><space_difficulty>hard</space_difficulty>"
         "<planet_auto_aim>true</planet_auto_aim><space_auto_aim>false</space_auto_aim></difficulty>",
         {E, H, true, false}},
        {"a damaged file: the defaults", "<difficulty><space_difficulty>hard</space_diff", {M, M, false, true}},
        {"another root: the defaults",
         "<settings><space_difficulty>hard</space_difficulty></settings>",
         {M, M, false, true}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Keeps the row without a file independent of its place in the table; the result is
        // ignored because there may be nothing to remove.
        std::remove(Combat()->GetDifficultySettingsPath().c_str());
        if (c.file)
            WriteSettings(c.file);
        Restart();
        ExpectSettings(c.settings);
    }
}

TEST_F(DifficultySettings, SavingWritesAllFourKeysThatTheNextStartReads)
{
    Combat()->SaveDifficultySettings();
    const std::string defaults = ReadTextFile(Combat()->GetDifficultySettingsPath());
    for (const char* key :
         {"<planet_difficulty>medium</planet_difficulty>", "<space_difficulty>medium</space_difficulty>",
          "<planet_auto_aim>false</planet_auto_aim>", "<space_auto_aim>true</space_auto_aim>"})
        EXPECT_NE(defaults.find(key), std::string::npos) << key << " in " << defaults;

    // Each value is the opposite of its default or at least differs from it, so the check after
    // Restart cannot be met by defaults.
    Combat()->SetPlanetDifficulty(CombatSystem::DifficultyHard);
    Combat()->SetSpaceDifficulty(CombatSystem::DifficultyEasy);
    Combat()->SetPlanetAutoAim(true);
    Combat()->SetSpaceAutoAim(false);
    Combat()->SaveDifficultySettings();
    Restart();
    ExpectSettings({CombatSystem::DifficultyHard, CombatSystem::DifficultyEasy, true, false});
}

TEST_F(DifficultySettings, AnUnwritableSettingsFolderIsLoggedAndKeepsTheValuesAndTheOldFile)
{
    // The file on disk says easy and the value set later is hard, so the word found at the end
    // tells which version survived.
    WriteSettings("<difficulty><space_difficulty>easy</space_difficulty></difficulty>");
    Restart();
    // A folder that takes no new files (root writes anyway, but not over
    // the folder that stands where the new file would go).
    const std::string folder = LoadSaveSystem::Get()->GetSettingsFolder();
    // Made while the folder is still writable: after the chmod an ordinary user could not create
    // it.
    ASSERT_EQ(mkdir((Combat()->GetDifficultySettingsPath() + ".tmp").c_str(), 0700), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
    Combat()->SetSpaceDifficulty(CombatSystem::DifficultyHard);
    Combat()->SaveDifficultySettings();
    // Write permission comes back so that the contents can be deleted along with the temporary
    // folder.
    chmod(folder.c_str(), 0700);

    EXPECT_NE(m_log.Text().find("XML Save Error (CombatSystem::SaveSettings):"), std::string::npos) << m_log.Text();
    EXPECT_EQ(Combat()->GetSpaceDifficulty(), CombatSystem::DifficultyHard);
    EXPECT_NE(ReadTextFile(Combat()->GetDifficultySettingsPath()).find("easy"), std::string::npos);
}
