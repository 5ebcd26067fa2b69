// The statistics store in the user's folder: requests answered on the next
// callback run, values kept across a restart, a damaged file read line by
// line with the good lines kept, and a store that replaces the file whole or
// leaves the old one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/stats/UserStats.h"
#include "support/TestSupport.h"

namespace
{
// The "game=4242" line in the damaged-file cases has to match this number, or the store would take
// that file for another game's.
constexpr uint32_t kApp = 4242;

// Gathers what the stores of one test say: warnings and answers are appended to the two lists by
// handlers that point back to the fixture. All stores opened in a test share the lists and the
// file, so a test that looks at one step alone has to clear the lists first.
class StatsStore : public ::testing::Test
{
protected:
    std::unique_ptr<stats::UserStats> Open()
    {
        // These two lists are the full set of names the store knows; the tests use names outside
        // them to see them refused.
        auto store = std::make_unique<stats::UserStats>(Path(), kApp,
                                                        std::vector<std::string>{"Ships Destroyed", "Runes Discovered"},
                                                        std::vector<std::string>{"Rank2", "PlanetTourist"});
        // Both handlers are in place before a request can be made, so warnings from the first read
        // are caught too.
        store->SetWarningHandler([this](const std::string& text) { warnings.push_back(text); });
        store->SetStatsReceivedCallback([this](const stats::UserStatsReceived& r) { answers.push_back(r); });
        return store;
    }
    // Opens the store, asks for the statistics and runs the callbacks.
    std::unique_ptr<stats::UserStats> OpenAndReceive()
    {
        auto store = Open();
        // EXPECT and not ASSERT, because a fatal check returns without a value and cannot stand in
        // a function that returns the store.
        EXPECT_TRUE(store->RequestCurrentStats());
        store->RunCallbacks();
        return store;
    }
    std::string Path() const { return m_dir.Path() + "/stats.txt"; }
    static int Stat(const stats::UserStats& store, const char* name)
    {
        // Starts at -1 so that a value left untouched is not mistaken for the 0 of a statistic
        // that was never set.
        int value = -1;
        EXPECT_TRUE(store.GetStat(name, &value)) << name;
        return value;
    }
    static bool Achieved(const stats::UserStats& store, const char* name)
    {
        bool achieved = false;
        EXPECT_TRUE(store.GetAchievement(name, &achieved)) << name;
        return achieved;
    }

    // Outlives the stores opened in a test body, so a second store finds the file the first one
    // wrote. That is how a restart is played out.
    TempDir m_dir;
    std::vector<std::string> warnings;
    std::vector<stats::UserStatsReceived> answers;
};
}

TEST_F(StatsStore, ARequestIsAnsweredOnTheNextCallbackRunWithThisGameAndSuccess)
{
    auto store = Open();
    int value = 0;
    EXPECT_FALSE(store->GetStat("Ships Destroyed", &value)) << "nothing is known before the answer";
    // Setting is refused before the answer just as reading is.
    EXPECT_FALSE(store->SetAchievement("Rank2"));
    ASSERT_TRUE(store->RequestCurrentStats());
    EXPECT_TRUE(answers.empty()) << "the answer waits for the callbacks";
    store->RunCallbacks();
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(kApp, answers[0].gameId);
    EXPECT_EQ(stats::Result_OK, answers[0].result);
    // The first run, without a file: every value 0 and nothing written yet.
    EXPECT_EQ(0, Stat(*store, "Ships Destroyed"));
    EXPECT_FALSE(Achieved(*store, "Rank2"));
    EXPECT_NE(0, access(Path().c_str(), F_OK));
    EXPECT_TRUE(warnings.empty());
    store->RunCallbacks();
    EXPECT_EQ(1u, answers.size()) << "one answer per request";
}

TEST_F(StatsStore, StoredValuesAndAchievementsAreReadBackAfterARestart)
{
    {
        // The inner block destroys this store before the next one opens, so the values read back
        // can have come from the file alone.
        auto store = OpenAndReceive();
        ASSERT_TRUE(store->SetStat("Ships Destroyed", 7));
        ASSERT_TRUE(store->SetAchievement("PlanetTourist"));
        EXPECT_FALSE(store->SetStat("Unknown", 1)) << "only the names given are kept";
        ASSERT_TRUE(store->StoreStats());
    }
    EXPECT_NE(0, access((Path() + ".tmp").c_str(), F_OK)) << "the temporary file is renamed away";
    auto store = OpenAndReceive();
    EXPECT_EQ(7, Stat(*store, "Ships Destroyed"));
    EXPECT_TRUE(Achieved(*store, "PlanetTourist"));
    EXPECT_FALSE(Achieved(*store, "Rank2"));
    // What StoreStats writes must read back without a single complaint.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(StatsStore, DamagedLinesAreSkippedWithAWarningAndTheGoodOnesKept)
{
    struct Case
    {
        const char* what;
        std::string text;
        int ships;  // the good line's value survives
        // True if at least one warning is expected; how many there are is not checked.
        bool warned;
    };
    const std::string good = "stat:Ships Destroyed=5\n";
    // The good line stands before most of the damaged ones and after one of them, so reading has
    // to go on past a bad line as well as keep what came earlier. Files without a "game=" line are
    // accepted. 99999999999 is past the int limit of 2147483647. The line cut short has no
    // newline: its 1 could be the start of a longer number, so it is not taken. The NUL case gives
    // its length, 24, because a string built from a plain literal would end at the NUL.
    const Case cases[] = {
        {"clean", "game=4242\n" + good + "achievement:Rank2=1\n", 5, false},
        {"unknown statistic", good + "stat:Planets Eaten=3\n", 5, true},
        {"unknown kind", good + "medal:Rank2=1\n", 5, true},
        {"no number", "stat:Ships Destroyed=lots\n" + good, 5, true},
        {"beyond int", good + "stat:Runes Discovered=99999999999\n", 5, true},
        {"no '='", good + "garbage\n", 5, true},
        {"achievement neither 0 nor 1", good + "achievement:Rank2=yes\n", 5, true},
        {"not UTF-8", good + "stat:Runes\xff\xfe Discovered=2\n", 5, true},
        {"overlong UTF-8", good + "stat:Runes\xc0\xaf=2\n", 5, true},
        {"cut short", good + "stat:Runes Discovered=1", 5, true},
        {"line too long", good + "stat:" + std::string(400, 'x') + "=1\n", 5, true},
        {"NUL inside", good + std::string("stat:Ships\0 Destroyed=9\n", 24), 5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The lists belong to the fixture and would still hold the previous case's entries.
        warnings.clear();
        answers.clear();
        m_dir.Write("stats.txt", c.text);
        auto store = OpenAndReceive();
        ASSERT_EQ(1u, answers.size());
        EXPECT_EQ(stats::Result_OK, answers[0].result);
        // The NUL case depends on this too: its damaged line offers 9 for a similar name, and 5
        // has to stay.
        EXPECT_EQ(c.ships, Stat(*store, "Ships Destroyed"));
        EXPECT_EQ(c.warned, !warnings.empty());
        // Only the number beyond int and the line cut short name this statistic intact; the other
        // cases have nothing more to check.
        if (c.text.find("stat:Runes Discovered") == std::string::npos)
            continue;
        EXPECT_EQ(0, Stat(*store, "Runes Discovered")) << "a damaged value is not taken";
    }
}

TEST_F(StatsStore, AnOversizedFileIsReadOnlyUpToItsLimit)
{
    std::string text = "stat:Ships Destroyed=3\n";
    // Whole lines are added until the limit is reached or passed, so the line appended after the
    // loop begins at or beyond it. Reading that line would turn the 3 into 9.
    while (text.size() < stats::UserStats::kMaxFileBytes)
        text += "stat:Runes Discovered=1\n";
    text += "stat:Ships Destroyed=9\n";
    m_dir.Write("stats.txt", text);
    auto store = OpenAndReceive();
    EXPECT_EQ(3, Stat(*store, "Ships Destroyed")) << "the line past the limit is not read";
    // The same statistic appears many times with the same value, so a copy cut off at the limit
    // makes no difference here.
    EXPECT_EQ(1, Stat(*store, "Runes Discovered"));
    // Stopping at the limit is reported and not silent.
    ASSERT_FALSE(warnings.empty());
}

TEST_F(StatsStore, AnotherGamesFileIsAnsweredWithItsIdAndNotTaken)
{
    m_dir.Write("stats.txt", "game=77\nstat:Ships Destroyed=5\n");
    auto store = OpenAndReceive();
    ASSERT_EQ(1u, answers.size());
    // The answer carries the id found in the file, not the store's own, so the receiver can tell
    // whose statistics these are by comparing it with its own id.
    EXPECT_EQ(77u, answers[0].gameId);
    int value = 0;
    EXPECT_FALSE(store->GetStat("Ships Destroyed", &value));
    EXPECT_FALSE(store->StoreStats()) << "another game's file is not overwritten";
    EXPECT_NE(std::string::npos, ReadTextFile(Path()).find("game=77"));
}

TEST_F(StatsStore, AFileThatCannotBeReadAnswersFailureAndOneThatCannotBeWrittenKeepsTheOldFile)
{
    // A folder where the file should be cannot be read, whoever runs the game.
    ASSERT_EQ(0, mkdir(Path().c_str(), 0755));
    auto unreadable = OpenAndReceive();
    ASSERT_EQ(1u, answers.size());
    // A failed read still gets its answer through the callback, with the failure in the result.
    // RequestCurrentStats itself has returned true.
    EXPECT_EQ(stats::Result_Fail, answers[0].result);
    int value = 0;
    EXPECT_FALSE(unreadable->GetStat("Ships Destroyed", &value));
    // The folder has to go before a file can be written under the same name.
    ASSERT_EQ(0, rmdir(Path().c_str()));

    m_dir.Write("stats.txt", "stat:Ships Destroyed=5\n");
    auto store = OpenAndReceive();
    ASSERT_TRUE(store->SetStat("Ships Destroyed", 6));
    // The temporary file cannot be made: a folder is in its place.
    ASSERT_EQ(0, mkdir((Path() + ".tmp").c_str(), 0755));
    // Drops anything said while opening, so the check below sees the warning of the failed store
    // alone.
    warnings.clear();
    EXPECT_FALSE(store->StoreStats());
    EXPECT_FALSE(warnings.empty());
    // The store holds 6 in memory by now, but the text on disk must be the old one, character for
    // character.
    EXPECT_EQ("stat:Ships Destroyed=5\n", ReadTextFile(Path())) << "the old file stays whole";
}
