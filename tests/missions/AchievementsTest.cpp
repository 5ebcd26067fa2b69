// The player's achievements and statistic counters over the store in his
// data folder, and the accomplishments his deeds earn through them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "core/MobileType.h"
#include "core/XML.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/SteamworksSystem.h"
#include "platform/stats/UserStats.h"
#include "support/TestSupport.h"

namespace
{
// The log, the temporary folder and both systems are made anew for each test, so no counter, award
// or stored file reaches the next one. A test picks its own store, because the fixture creates the
// systems without opening one.
class Achievements : public ::testing::Test
{
protected:
    // The accomplishments pass their awards and counts on to the Steamworks system, so that one is
    // created first and destroyed last. The two destroys below therefore run in the reverse order
    // of the creates.
    Achievements()
    {
        SteamworksSystem::Create();
        AccomplishmentsSystem::Create();
    }
    ~Achievements() override
    {
        AccomplishmentsSystem::Destroy();
        SteamworksSystem::Destroy();
    }
    // The file lies in the test's own temporary folder, so Start and Restart of one test meet the
    // same store, while two tests do not share one.
    std::string Path() const { return m_dir.Path() + "/stats.txt"; }
    // Opens the store and takes the game through its first frames: the
    // request, then the answer.
    static SteamworksSystem* Start(const std::string& path)
    {
        SteamworksSystem* steam = SteamworksSystem::Get();
        steam->OpenStore(path);
        steam->RunCallbacks();
        steam->RequestStats();
        // The second pass delivers the answer to the request just made. Until an answer is
        // accepted the counters stay at 0 and awards are not remembered, so a test that counts has
        // to come through here first.
        steam->RunCallbacks();
        return steam;
    }
    // A fresh game over the same store, as after a restart.
    SteamworksSystem* Restart()
    {
        // Both singletons are replaced, so a SteamworksSystem or AccomplishmentsSystem pointer
        // taken earlier is dangling afterwards. Callers go on with the returned pointer or with a
        // new Get(). Nothing is stored here on purpose: a change that still waits for
        // StoreIfChanged is not written by this helper.
        AccomplishmentsSystem::Destroy();
        SteamworksSystem::Destroy();
        SteamworksSystem::Create();
        AccomplishmentsSystem::Create();
        return Start(Path());
    }
    // The flags for troop, mech, station and battleship and the kill count keep the defaults of
    // KilledVictim. A test that needs them sets them on the returned copy.
    static KilledVictim Victim(int type, int faction = 0)
    {
        KilledVictim victim;
        victim.mobileType = type;
        victim.faction = faction;
        return victim;
    }
    // Counts the text anywhere in the log since the test began, as a part of a line too. "Awarding
    // accomplishment" therefore counts the awards of every kind, and a line that begins like a
    // longer one is also found in the longer one.
    int Count(const std::string& line) const { return CountOccurrences(m_log.Text(), line); }
    std::string Stored() const { return ReadTextFile(Path()); }

    // As a member it is ready before the constructor's body creates the systems and is still there
    // when the destructor's body takes them down, so their lines always have a log to go to.
    InitialisedLog m_log;
    TempDir m_dir;
};
}

// An empty path opens no store. The request then fails, but it still counts as made, which keeps
// the game from asking and logging the failure again on later frames.
TEST_F(Achievements, WithoutAStoreOneFailedRequestIsLoggedAndNothingCountsOrStores)
{
    SteamworksSystem* steam = SteamworksSystem::Get();
    steam->OpenStore("");
    steam->RequestStats();
    EXPECT_TRUE(steam->IsStatsRequested()) << "no request is made again";
    EXPECT_EQ(1, Count("Failed to call RequestCurrentStats - steamworks is not loaded"));
    steam->RunCallbacks();
    EXPECT_FALSE(steam->HaveStatsBeenReceived());
    // Without an accepted answer the raise is dropped and not kept for later, so the counter reads
    // 0.
    steam->AddShipDestroyed();
    EXPECT_EQ(0, steam->GetStat(SteamworksSystem::Stat_ShipsDestroyed));
    EXPECT_FALSE(steam->SetAchievement("Rank2"));
    EXPECT_FALSE(steam->Store());
    // An award still logs its line each time it is reached; local counts count.
    AccomplishmentsSystem* deeds = AccomplishmentsSystem::Get();
    deeds->AwardAccomplishment(Accomplishment_Rank2);
    deeds->AwardAccomplishment(Accomplishment_Rank2);
    // No store remembers the first award, so the second is not recognised as a repeat and logs
    // again. With a store the repeat is silent, as the restart test checks.
    EXPECT_EQ(2, Count("Awarding accomplishment Rank2"));
    deeds->OnStimUsed();
    EXPECT_EQ(1, deeds->GetStimsUsed());
}

// Each row hands its own answer straight to OnUserStatsReceived instead of waiting for
// RunCallbacks, so the game id and the result code can be chosen freely.
TEST_F(Achievements, TheAnswerIsCheckedForTheGameAndTheResultCode)
{
    struct Case
    {
        const char* what;
        uint64_t gameId;
        int result;
        bool received;
        const char* line;
    };
    // The third row adds bit 32 to kAppId. A check that compared just the low 32 bits would take
    // it for this game, so it shows that the whole id counts. The last row has the right game but
    // a failing result, which is logged with its code.
    const Case cases[] = {
        {"this game", SteamworksSystem::kAppId, stats::Result_OK, true, "SteamworksSystem::OnUserStatsReceived"},
        {"another game", 77, stats::Result_OK, false, "SteamworksSystem::OnUserStatsReceived - wrong game"},
        {"high bits set", (uint64_t(1) << 32) | SteamworksSystem::kAppId, stats::Result_OK, false,
         "SteamworksSystem::OnUserStatsReceived - wrong game"},
        {"a failure", SteamworksSystem::kAppId, stats::Result_Fail, false,
         "SteamworksSystem::OnUserStatsReceived - failure, error code 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new system for each row, since the requested and received states of the row before
        // would otherwise still stand. The store is opened and the request made again for the same
        // reason.
        SteamworksSystem::Destroy();
        SteamworksSystem* steam = SteamworksSystem::Create();
        steam->OpenStore(Path());
        steam->RequestStats();
        // The log runs on through the rows, and the first row's line is also the beginning of the
        // others, so the count is compared with its value just before the answer. For the third
        // row that is 1, left by the second, and it must become 2.
        const int before = Count(c.line);
        stats::UserStatsReceived answer;
        answer.gameId = c.gameId;
        answer.result = c.result;
        steam->OnUserStatsReceived(answer);
        EXPECT_EQ(c.received, steam->HaveStatsBeenReceived());
        EXPECT_EQ(before + 1, Count(c.line));
        EXPECT_TRUE(steam->IsStatsRequested()) << "no new request follows";
        // Shows the effect of the answer and not just its flag: the accepted one lets the counter
        // rise to 1, the three refused ones leave it at 0.
        steam->AddShipDestroyed();
        EXPECT_EQ(c.received ? 1 : 0, steam->GetStat(SteamworksSystem::Stat_ShipsDestroyed));
    }
}

// Shows the two ways into the store. An award is written at once, while a kill merely raises a
// counter and marks the statistics as changed until StoreIfChanged writes them.
TEST_F(Achievements, AnAchievementAndTheCountersPersistAcrossARestart)
{
    SteamworksSystem* steam = Start(Path());
    ASSERT_TRUE(steam->HaveStatsBeenReceived());
    AccomplishmentsSystem::Get()->AwardAccomplishment(Accomplishment_Rank2);
    EXPECT_EQ(1, Count("SteamworksSystem::SetAchievement: Rank2 - SUCCESS"));
    // No store was asked for by the test, so this line comes from the award itself.
    EXPECT_EQ(1, Count("SteamworksSystem::Store: success"));
    AccomplishmentsSystem::Get()->OnPlayerKill(Victim(MobileType_Ship));
    EXPECT_TRUE(steam->HaveStatsChanged());
    steam->StoreIfChanged();
    EXPECT_FALSE(steam->HaveStatsChanged());
    // The file holds one text line per counter under its readable name, which differs from the m_n
    // names that LogStats prints further down.
    EXPECT_NE(std::string::npos, Stored().find("stat:Ships Destroyed=1\n"));

    // The old pointer died with the restart and has to be replaced before the next look-up.
    steam = Restart();
    EXPECT_EQ(1, steam->GetStat(SteamworksSystem::Stat_ShipsDestroyed));
    // The console's list names every counter, in the store's order.
    const std::string listed = steam->LogStats();
    // A position of 0 means that the list starts with these two counters. A plain search would
    // also pass if they stood in the middle.
    EXPECT_EQ(0u, listed.find("m_nTroopsDefeated = 0\nm_nMechsDestroyed = 0\n"));
    EXPECT_NE(std::string::npos, listed.find("\nm_nShipsDestroyed = 1\n"));
    // The last place where the line occurs must be the size of the list less the length of the
    // line, so this counter ends the list and nothing follows it.
    EXPECT_EQ(listed.size() - std::string("m_nStellarsVisited = 0\n").size(), listed.rfind("m_nStellarsVisited = 0\n"));
    EXPECT_EQ(13, CountOccurrences(listed, "\n"));
    EXPECT_TRUE(AccomplishmentsSystem::Get()->IsAccomplishmentSet(Accomplishment_Rank2));
    // The award from before the restart is already in the log, so the check is that the count
    // stays the same and not that it is 0.
    const int awarded = Count("Awarding accomplishment Rank2");
    AccomplishmentsSystem::Get()->AwardAccomplishment(Accomplishment_Rank2);
    EXPECT_EQ(awarded, Count("Awarding accomplishment Rank2")) << "an earned accomplishment is not awarded again";
}

// The change mark must outlive a failed write. If Store cleared it, the later StoreIfChanged would
// find nothing to do and the mech would never reach the file.
TEST_F(Achievements, AFailedStoreKeepsTheChangeForTheNextStore)
{
    SteamworksSystem* steam = Start(Path());
    steam->AddMechDestroyed();
    // A folder in the temporary file's place: the store cannot be written.
    ASSERT_EQ(0, mkdir((Path() + ".tmp").c_str(), 0755));
    EXPECT_FALSE(steam->Store());
    EXPECT_EQ(1, Count("SteamworksSystem::Store: failure - !StoreStats()"));
    EXPECT_TRUE(steam->HaveStatsChanged());
    // With the folder gone the temporary name is free again, and the same change can be written
    // without raising the counter a second time.
    ASSERT_EQ(0, rmdir((Path() + ".tmp").c_str()));
    steam->StoreIfChanged();
    EXPECT_FALSE(steam->HaveStatsChanged());
    EXPECT_NE(std::string::npos, Stored().find("stat:Mechs Destroyed=1\n"));
}

// Each kill must raise one counter by one and leave the others alone. The rows also fix which mark
// wins when a victim could count as several kinds.
TEST_F(Achievements, KillsRaiseTheirStatisticAndAwardTheirAccomplishments)
{
    struct Case
    {
        const char* what;
        KilledVictim victim;
        int stat;
        int award;
    };
    // Both flags are set to show the order of the checks: the troop flag wins, so the mech counter
    // does not move.
    KilledVictim troopMech = Victim(MobileType_Person);
    troopMech.troop = true;
    troopMech.mech = true;
    KilledVictim mech = Victim(MobileType_Person);
    mech.mech = true;
    // Stations and battleships are ships by their mobile type, so their flags must be looked at
    // before the plain ship counter is raised.
    KilledVictim station = Victim(MobileType_Ship);
    station.station = true;
    KilledVictim battleship = Victim(MobileType_Ship);
    battleship.battleship = true;
    // The number of kills comes with the victim, so one kill reporting 35 reaches the level at
    // once, without 34 others before it.
    KilledVictim repShip = Victim(MobileType_Ship);
    repShip.playerShipKills = 35;
    // An award of 0 marks a row that names no accomplishment to check. The beast and the alien are
    // both persons without flags and differ by faction alone, 6 and 7.
    const Case cases[] = {
        {"building", Victim(MobileType_Building), SteamworksSystem::Stat_BuildingsDestroyed, 0},
        {"flier", Victim(MobileType_Flier), SteamworksSystem::Stat_FliersDestroyed, 0},
        {"turret", Victim(MobileType_Turret), SteamworksSystem::Stat_TurretsDestroyed, 0},
        {"troop and mech counts as troop", troopMech, SteamworksSystem::Stat_TroopsDefeated, 0},
        {"mech", mech, SteamworksSystem::Stat_MechsDestroyed, Accomplishment_MechKiller},
        {"beast", Victim(MobileType_Person, 6), SteamworksSystem::Stat_BeastsDefeated, 0},
        {"alien", Victim(MobileType_Person, 7), SteamworksSystem::Stat_AliensDefeated, 0},
        {"station", station, SteamworksSystem::Stat_StationsDestroyed, Accomplishment_StationDestroyer},
        {"battleship", battleship, SteamworksSystem::Stat_BattleshipsDestroyed, Accomplishment_BattleshipDestroyer},
        {"35th ship kill", repShip, SteamworksSystem::Stat_ShipsDestroyed, Accomplishment_RepLevel4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The restart keeps the store of the rows before, and an award writes to it, so the
        // counters need not begin at 0. That is why they are read into an array first and compared
        // with it afterwards.
        SteamworksSystem* steam = Restart();
        int before[SteamworksSystem::Stat_Count];
        for (int stat = 0; stat < SteamworksSystem::Stat_Count; ++stat)
            before[stat] = steam->GetStat(stat);
        AccomplishmentsSystem::Get()->OnPlayerKill(c.victim);
        // Goes through all the counters and not just the expected one, so a kill that was counted
        // twice under two kinds would fail here.
        for (int stat = 0; stat < SteamworksSystem::Stat_Count; ++stat)
            EXPECT_EQ(before[stat] + (stat == c.stat ? 1 : 0), steam->GetStat(stat))
                << SteamworksSystem::GetStatName(stat);
        if (c.award)
        {
            EXPECT_TRUE(AccomplishmentsSystem::Get()->IsAccomplishmentSet(c.award));
        }
    }
    EXPECT_FALSE(AccomplishmentsSystem::Get()->IsAccomplishmentSet(Accomplishment_RepLevel2))
        << "only the level reached is awarded";
}

// Both limits are tried one step below and then on the step itself, so a limit that is off by one
// in either direction fails.
TEST_F(Achievements, TheTenthDistinctPlanetAndTheHundredthStimAwardTheirAccomplishments)
{
    Start(Path());
    AccomplishmentsSystem* deeds = AccomplishmentsSystem::Get();
    // Ten descents to one planet make one distinct name. The eight names that follow make nine,
    // and "Planet 9" is the tenth, so counting descents instead of names would award far too
    // early.
    for (int i = 0; i < 10; ++i)
        deeds->OnPlanetDescent("Velmora");
    for (int i = 1; i < 9; ++i)
        deeds->OnPlanetDescent("Planet " + std::to_string(i));
    EXPECT_FALSE(deeds->IsAccomplishmentSet(Accomplishment_PlanetTourist)) << "nine distinct planets";
    deeds->OnPlanetDescent("Planet 9");
    EXPECT_TRUE(deeds->IsAccomplishmentSet(Accomplishment_PlanetTourist));

    // After 99 uses nothing may be awarded, and the single use below makes the hundredth.
    for (int i = 0; i < 99; ++i)
        deeds->OnStimUsed();
    EXPECT_FALSE(deeds->IsAccomplishmentSet(Accomplishment_StimAddict));
    deeds->OnStimUsed();
    EXPECT_TRUE(deeds->IsAccomplishmentSet(Accomplishment_StimAddict));
    // The statistic rises beside the local count. It can be compared with 100 directly because the
    // store was empty when the test began.
    EXPECT_EQ(100, SteamworksSystem::Get()->GetStat(SteamworksSystem::Stat_StimsConsumed));

    // Three visits to two names give 2. Velmora still counts here although the player has
    // descended to it above, since visits and descents are kept in separate sets.
    deeds->OnStellarVisited("Velmora");
    deeds->OnStellarVisited("Velmora");
    deeds->OnStellarVisited("Kessar");
    EXPECT_EQ(2, SteamworksSystem::Get()->GetStat(SteamworksSystem::Stat_StellarsVisited));
}

// No store is opened, because the local counters and sets work without one. They travel through
// the XML state of SaveState and LoadState instead.
TEST_F(Achievements, TheCountersAndSetsAreSavedWhenSetAndResetBeforeALoad)
{
    AccomplishmentsSystem* deeds = AccomplishmentsSystem::Get();
    EXPECT_EQ(0, deeds->SaveState().CountAllChildren()) << "nothing to write";
    deeds->OnStimUsed();
    deeds->OnPlanetDescent("Velmora");
    deeds->OnPlanetDescent("Arkos");
    deeds->OnStellarVisited("Velmora");
    const XmlElement saved = deeds->SaveState();
    int stims = 0;
    EXPECT_TRUE(XML::ReadInt(saved, "m_nStimsUsed", stims, true));
    EXPECT_EQ(1, stims);
    // Each planet of the set is written as a child of its own under the same name, so two planets
    // give two children. The stellar visit is not among them.
    EXPECT_EQ(2, saved.CountChildren("m_setPlanetDescent"));
    EXPECT_EQ(0, saved.CountChildren("m_nColonyBuilt")) << "a counter at 0 is not written";

    // These two deeds come after the save. The load has to throw them away: stims go from 2 back
    // to 1 and Kessar vanishes, which shows that a load replaces the state and does not add to it.
    deeds->OnStimUsed();
    deeds->OnPlanetDescent("Kessar");
    deeds->LoadState(saved);
    EXPECT_EQ(1, deeds->GetStimsUsed());
    // A std::set is sorted, so Arkos comes first although it was visited second. The extra
    // parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ((std::set<std::string>{"Arkos", "Velmora"}), deeds->GetPlanetsDescended());
    // An element without children carries no values, so whatever is left after this load would be
    // left over from before it. Without the reset the count of stims would still read 1.
    deeds->LoadState(XmlElement::Create("AccomplishmentsSystem"));
    EXPECT_EQ(0, deeds->GetStimsUsed());
    EXPECT_TRUE(deeds->GetPlanetsDescended().empty());
}

// Runs through the remaining deeds in one game, so the awards pile up and later counts are taken
// against a figure read just before.
TEST_F(Achievements, DeedsAwardTheirAccomplishmentsOnce)
{
    SteamworksSystem* steam = Start(Path());
    AccomplishmentsSystem* deeds = AccomplishmentsSystem::Get();
    // The lambda holds the system's pointer and must not be called after the Restart at the end,
    // which destroys that system. The last two checks use Get() for this reason.
    const auto set = [deeds](int type) { return deeds->IsAccomplishmentSet(type); };

    // Promotions: ranks 2 to 7 and the faction commander.
    deeds->AwardRankAccomplishment(1);
    deeds->AwardRankAccomplishment(9);
    // Ranks 1 and 9 lie just outside the range of 2 to 8, and neither may log any award.
    EXPECT_EQ(0, Count("Awarding accomplishment"));
    deeds->AwardRankAccomplishment(2);
    // Rank 8 is the faction commander. Reaching 2 and then 8 does not award the ranks between
    // them, as the check of rank 3 shows.
    deeds->AwardRankAccomplishment(8);
    EXPECT_TRUE(set(Accomplishment_Rank2));
    EXPECT_TRUE(set(Accomplishment_FactionCommander));
    EXPECT_FALSE(set(Accomplishment_Rank3));

    // The fifth colony built; the sixth asks again but it is already set.
    for (int built = 1; built <= 4; ++built)
        deeds->OnColonyBuilt();
    // Four colonies are one short of the limit, so the award must come from the fifth.
    EXPECT_FALSE(set(Accomplishment_ColonyBuilder));
    deeds->OnColonyBuilt();
    deeds->OnColonyBuilt();
    EXPECT_TRUE(set(Accomplishment_ColonyBuilder));
    EXPECT_EQ(1, Count("Awarding accomplishment ColonyBuilder"));
    for (int built = 1; built <= 5; ++built)
        deeds->OnBattleshipBuilt();
    EXPECT_TRUE(set(Accomplishment_BattleshipBuilder));
    // Battleships have a counter of their own: five of them award their builder and leave the
    // station builder alone.
    EXPECT_FALSE(set(Accomplishment_StationBuilder));

    // A rune found twice counts once; a slain captain; an unknown flag.
    const int runes = steam->GetStat(SteamworksSystem::Stat_RunesDiscovered);
    deeds->OnStoryFlagAdded("RuneOfTheSun");
    deeds->OnStoryFlagAdded("RuneOfTheSun");
    EXPECT_TRUE(set(Accomplishment_RuneSun));
    EXPECT_EQ(runes + 1, steam->GetStat(SteamworksSystem::Stat_RunesDiscovered));
    deeds->OnStoryFlagAdded("KelmartheTwitchKilled");
    EXPECT_TRUE(set(Accomplishment_PirateKelmarTheTwitch));
    // The new flag must not change the total of awards of any kind, so the count is taken over the
    // common beginning of their lines.
    const int awards = Count("Awarding accomplishment");
    deeds->OnStoryFlagAdded("MetTheCartographer");
    EXPECT_EQ(awards, Count("Awarding accomplishment"));

    // Wormholes by stability, and the path of the alien home.
    deeds->OnWormholeTravel(2);
    // A stability of 2 awards neither of the two on this first journey, while 3 awards the chaos
    // one straight away.
    EXPECT_FALSE(set(Accomplishment_GalacticTraveller));
    EXPECT_FALSE(set(Accomplishment_IntoTheChaos));
    deeds->OnWormholeTravel(3);
    EXPECT_TRUE(set(Accomplishment_IntoTheChaos));
    deeds->AwardPathAccomplishment();
    EXPECT_TRUE(set(Accomplishment_PathOfTheVoid));
    EXPECT_FALSE(set(Accomplishment_PathOfTheSun));

    // What was awarded is in the store after a restart.
    Restart();
    EXPECT_TRUE(AccomplishmentsSystem::Get()->IsAccomplishmentSet(Accomplishment_RuneSun));
    EXPECT_TRUE(AccomplishmentsSystem::Get()->IsAccomplishmentSet(Accomplishment_ColonyBuilder));
}
