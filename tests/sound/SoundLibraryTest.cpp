// Sound types to files, per faction of the object the player controls.
#include <gtest/gtest.h>

#include <string>

#include "core/EnumMap.h"
#include "sound/SoundLibrary.h"
#include "sound/SoundTestWorld.h"

using soundtest::SoundWorld;

namespace
{
// The library works with enum indices, while the tests and the spreadsheet use names; this and
// Faction() translate between them.
int Type(const char* name)
{
    return GetEnum(EnumMap::SoundType, name);
}
int Faction(const char* name)
{
    return GetEnum(EnumMap::Faction, name);
}

// Without a faction the element is left out altogether, which makes the row the factionless one
// for its type.
std::string Row(const char* type, const char* file, const char* faction = nullptr)
{
    std::string row = std::string("<sound><type>") + type + "</type><file>" + file + "</file>";
    if (faction)
        row += std::string("<faction>") + faction + "</faction>";
    return row + "</sound>";
}

// A library read from the rows given, with a player who can be put in
// control of an object of any faction.
class SoundLibraryTest : public ::testing::Test
{
protected:
    void Load(const std::string& rows) { m_library.Init(m_dir.Write("sound.xml", "<sounds>" + rows + "</sounds>")); }

    // The library takes the faction from the object under control, which is global input state. A
    // null faction means no object is controlled, while "none" is a real ship of that faction. The
    // id is cleared at the start and again before the ship goes out of scope, so no lookup refers
    // to a ship that is gone.
    std::string FileFor(const char* type, const char* faction)
    {
        InputSystem::Get()->SetControlledMID(0);
        if (!faction)
            return m_library.GetSoundFile(Type(type));
        // Every ship gets a fresh id, 7001 for the first, so no lookup reuses the id of an earlier
        // ship.
        soundtest::OwnedShip ship(++m_nextMID, Faction(faction));
        InputSystem::Get()->SetControlledMID(ship.GetMID());
        const std::string file = m_library.GetSoundFile(Type(type));
        InputSystem::Get()->SetControlledMID(0);
        return file;
    }

    // Members are built in this order and destroyed in reverse, so the world outlives the library
    // that works inside it.
    SoundWorld m_world;
    TempDir m_dir;
    SoundLibrary m_library;
    MID m_nextMID = 7000;
};
}

TEST_F(SoundLibraryTest, AFactionlessFileServesEveryFaction)
{
    Load(Row("ShieldWarning", "alert.ogg"));
    for (const char* faction :
         {"none", "Dade Ruvizuz", "Ostravine", "Zid", "Zozar Ovizo", "Pirate", "Wild", "Alien", "Neutral"})
        EXPECT_EQ(FileFor("ShieldWarning", faction), "alert.ogg") << faction;
    EXPECT_EQ(FileFor("ShieldWarning", nullptr), "alert.ogg");
}

TEST_F(SoundLibraryTest, EachFactionHearsItsOwnFileOrTheFactionlessOne)
{
    Load(Row("UI_Accept", "plain.ogg") + Row("UI_Accept", "ostravine.ogg", "Ostravine") +
         Row("UI_Accept", "zid.ogg", "Zid") + Row("UI_Accept", "zozar.ogg", "Zozar Ovizo"));
    struct Case
    {
        const char* faction;
        const char* file;
    };
    // The factions fall into four sets. No object, "none" and Ostravine share one file, Alien
    // shares Zozar Ovizo's, and Pirate, Wild and Neutral share Zid's. Dade Ruvizuz has no row here
    // and falls back to the factionless file.
    const Case cases[] = {
        {nullptr, "ostravine.ogg"},     {"none", "ostravine.ogg"},
        {"Ostravine", "ostravine.ogg"}, {"Dade Ruvizuz", "plain.ogg"},
        {"Alien", "zozar.ogg"},         {"Zozar Ovizo", "zozar.ogg"},
        {"Pirate", "zid.ogg"},          {"Wild", "zid.ogg"},
        {"Neutral", "zid.ogg"},         {"Zid", "zid.ogg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileFor("UI_Accept", c.faction), c.file) << (c.faction ? c.faction : "no object");
}

TEST_F(SoundLibraryTest, RowsOfFactionsWithoutFilesAreRefusedAndDuplicatesReplaced)
{
    const int before = m_world.Asserts();
    Load(Row("UI_Error", "pirate.ogg", "Pirate") + Row("UI_Scan", "first.ogg") + Row("UI_Scan", "second.ogg") +
         Row("UI_Error", "error.ogg"));
    // One assert is for the Pirate row and one for the second UI_Scan row. The later UI_Error row
    // is no duplicate, because the Pirate row was never stored.
    EXPECT_EQ(m_world.Asserts() - before, 2);
    EXPECT_EQ(FileFor("UI_Error", "Pirate"), "error.ogg");
    EXPECT_EQ(FileFor("UI_Scan", nullptr), "second.ogg");
}

TEST_F(SoundLibraryTest, ATypeWithoutAnyFileAssertsAndAnswersNothing)
{
    Load(Row("UI_Scan", "scan.ogg") + Row("UI_Error", "", "Ostravine"));
    // The count is taken after loading, so the two asserts below belong to the two lookups.
    const int before = m_world.Asserts();
    EXPECT_EQ(FileFor("UI_RankUp", nullptr), "");
    EXPECT_EQ(FileFor("UI_Error", nullptr), "");
    EXPECT_EQ(m_world.Asserts() - before, 2);
}

TEST_F(SoundLibraryTest, TheShippedSpreadsheetGivesEverySoundTypeAFile)
{
    const int before = m_world.Asserts();
    m_library.Init(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/sound.xml");
    EXPECT_EQ(m_world.Asserts(), before);
    // Four factions are enough, one from each set that shares a file in the faction test above.
    for (int type = 1; type < EnumMap::Count(EnumMap::SoundType); ++type)
        for (const char* faction : {"none", "Dade Ruvizuz", "Zid", "Zozar Ovizo"})
            EXPECT_NE(FileFor(EnumMap::SoundType[type], faction), "") << EnumMap::SoundType[type] << " " << faction;
    EXPECT_EQ(m_world.Asserts(), before);
}
