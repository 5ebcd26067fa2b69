// GetEnum's case rule, bound and failure report, and the tables
// of subsystems 1 to 4.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "support/TestSupport.h"

// The result is the index of the entry that matches once case is ignored: "STELLAR" finds entry 1,
// and "Collidable Movable" matches as one name, blank included. The last call passes a std::string
// instead of a character pointer.
TEST(EnumMap, NameIsFoundWithoutRegardToCase)
{
    InitialisedLog log;
    EXPECT_EQ(GetEnum(EnumMap::SceneKind, "STELLAR"), 1);
    EXPECT_EQ(GetEnum(EnumMap::SceneKind, "Landscape"), 2);
    EXPECT_EQ(GetEnum(EnumMap::CollisionGroup, "Collidable Movable"), 1);
    EXPECT_EQ(GetEnum(EnumMap::Faction, std::string("zozar ovizo")), 4);
    EXPECT_EQ(log.Asserts(), 0);
}

// A failed lookup gives 0 as well, so the two counters at zero are what tell a found entry 0 from
// a miss.
TEST(EnumMap, IndexZeroGivesZeroWithoutReport)
{
    InitialisedLog log;
    EXPECT_EQ(GetEnum(EnumMap::SceneKind, "none"), 0);
    EXPECT_EQ(log.Asserts(), 0);
    EXPECT_EQ(log.Errors(), 0);
}

// The result equals EnumMap::Count of the same table, 4 and 61 here, so it is one past the last
// name and must not be taken for a valid value.
TEST(EnumMap, EmptyNameGivesTheNumberOfNames)
{
    InitialisedLog log;
    EXPECT_EQ(GetEnum(EnumMap::SceneKind, ""), 4);
    EXPECT_EQ(GetEnum(EnumMap::SoundType, ""), 61);
    EXPECT_EQ(log.Asserts(), 0);
    EXPECT_EQ(log.Errors(), 0);
}

// The report quotes entry 1 rather than entry 0, because tables such as SceneKind and StoryFlag
// share "none" as entry 0 and could not be told apart by it.
TEST(EnumMap, MisspeltNameGivesZeroOneAssertAndAnErrorQuotingEntryOne)
{
    InitialisedLog log;
    EXPECT_EQ(GetEnum(EnumMap::SceneKind, "Stelar"), 0);
    EXPECT_EQ(log.Asserts(), 1);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(CountOccurrences(log.Text(),
                               "[GAME_ERROR]: GetEnum bad lookup for \"Stelar\" in table with first entry \"stellar\""),
              1)
        << log.Text();
}

// Null gives the same 0 as a misspelt name but leaves no trace, so a caller cannot learn from the
// log that it passed no name.
TEST(EnumMap, NullNameGivesZeroWithoutReport)
{
    InitialisedLog log;
    EXPECT_EQ(GetEnum(EnumMap::SceneKind, static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(log.Asserts(), 0);
    EXPECT_EQ(log.Errors(), 0);
}

TEST(EnumMap, ErrorLineWaitsForTheInitialisedLog)
{
    ScopedLog log;  // open, not initialised
    EXPECT_EQ(GetEnum(EnumMap::SceneKind, "Stelar"), 0);
    // The assertion is counted although the log is not initialised; only the error text is held
    // back.
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), 1);
    EXPECT_EQ(log.Text().find("GetEnum bad lookup"), std::string::npos);
}

// Entry 1 of a table with one name is its terminator, so the report shows a pair of quotes with
// nothing between them.
TEST(EnumMap, TableOfOneNameQuotesTheEmptyEntry)
{
    InitialisedLog log;
    static const char* const kOne[] = {"only", ""};
    EXPECT_EQ(GetEnum(kOne, "other"), 0);
    EXPECT_EQ(CountOccurrences(log.Text(), "GetEnum bad lookup for \"other\" in table with first entry \"\""), 1);
}

TEST(EnumMap, LongEntryOneIsNotQuoted)
{
    InitialisedLog log;
    // The table keeps only the pointer from c_str(), so this string has to outlive it.
    const std::string longName(100, 'x');
    const char* const table[] = {"None", longName.c_str(), ""};
    // The miss still gives 0 and one assertion; only the error line that would quote the 100
    // characters is left out.
    EXPECT_EQ(GetEnum(table, "other"), 0);
    EXPECT_EQ(log.Asserts(), 1);
    EXPECT_EQ(log.Errors(), 0);
}

TEST(EnumMap, EveryIndexFromOneThousandAsserts)
{
    ScopedLog log;
    std::vector<const char*> table(1002, "x");
    table.push_back("");  // terminator at 1002
    // The search stops at the first match, index 0, and never comes near index 1000, so nothing is
    // asserted.
    EXPECT_EQ(GetEnum(table.data(), "x"), 0);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), 0);
    // Indices 1000, 1001 and 1002 assert on the way to the terminator (one
    // site, three hits), then the failed lookup asserts once more.
    EXPECT_EQ(GetEnum(table.data(), "y"), 0);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), 4);
}

// The entry comes back in the table's own spelling, "landscape", although GetEnum also accepts
// "Landscape".
TEST(EnumMap, NameOfAValueIsTheEntry)
{
    EXPECT_STREQ(EnumMap::GetEnumName(EnumMap::SceneKind, 2), "landscape");
    EXPECT_STREQ(EnumMap::GetEnumName(EnumMap::CollisionGroup, 12), "extended bullet physics");
    EXPECT_STREQ(EnumMap::GetEnumName(EnumMap::Faction, 1), "Dade Ruvizuz");
}

// Count leaves out the terminator, so the last name stands at Count - 1: 61 sound types end at
// index 60 and 77 story flags at 76. Checking both ends catches an entry added, lost or moved.
TEST(EnumMap, TablesHaveTheirNamesAndTerminator)
{
    EXPECT_EQ(EnumMap::Count(EnumMap::Faction), 9);
    EXPECT_EQ(EnumMap::Count(EnumMap::SceneKind), 4);
    EXPECT_EQ(EnumMap::Count(EnumMap::CameraKind), 6);
    EXPECT_EQ(EnumMap::Count(EnumMap::TerrainQuality), 4);
    EXPECT_EQ(EnumMap::Count(EnumMap::TextureQuality), 5);
    EXPECT_EQ(EnumMap::Count(EnumMap::ShadowQuality), 5);
    EXPECT_EQ(EnumMap::Count(EnumMap::CollisionGroup), 15);
    EXPECT_EQ(EnumMap::Count(EnumMap::CustomScriptKind), 21);
    EXPECT_EQ(EnumMap::Count(EnumMap::SoundType), 61);
    EXPECT_EQ(EnumMap::Count(EnumMap::StoryFlag), 77);

    EXPECT_STREQ(EnumMap::SoundType[0], "None");
    EXPECT_STREQ(EnumMap::SoundType[60], "GalacticNews");
    EXPECT_STREQ(EnumMap::StoryFlag[0], "none");
    EXPECT_STREQ(EnumMap::StoryFlag[76], "FishEyeGrimKilled");
    EXPECT_STREQ(EnumMap::CustomScriptKind[20], "DPSDummy");
    EXPECT_STREQ(EnumMap::CameraKind[5], "death");
    EXPECT_STREQ(EnumMap::ShadowQuality[1], "Disabled");
    EXPECT_STREQ(EnumMap::TextureQuality[4], "VeryHigh");
}

// Since the first match wins, this round trip also fails when two names of a table differ only in
// case: the later one would give the index of the earlier.
TEST(EnumMap, EveryNameFindsItsOwnValue)
{
    ScopedLog log;
    for (EnumTable table : {EnumMap::Faction, EnumMap::SceneKind, EnumMap::CameraKind, EnumMap::TerrainQuality,
                            EnumMap::TextureQuality, EnumMap::ShadowQuality, EnumMap::CollisionGroup,
                            EnumMap::CustomScriptKind, EnumMap::SoundType, EnumMap::StoryFlag})
        for (int value = 0; value < EnumMap::Count(table); ++value)
            EXPECT_EQ(GetEnum(table, table[value]), value) << table[value];
    // Entry 0 would pass the comparison even if its lookup failed, so the count of assertions has
    // to confirm it was found.
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), 0);
}
