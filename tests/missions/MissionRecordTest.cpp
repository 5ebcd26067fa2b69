// Mission records as the game keeps them: a new mission's defaults, the
// stage moves, the saved form read back whole, and what a damaged save
// still yields; and the story-flag notice to the place's script.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/MobileType.h"
#include "core/TimeSystem.h"
#include "core/XML.h"
#include "missions/CareerWorld.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionProgress.h"
#include "platform/xml/XmlDocument.h"
#include "strategy/Faction.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace
{
// Mission records are tested without a game world: a log that counts assertions and the time
// system are enough. Most tests compare the assertion count before and after a step, or write a
// mission to XML and read it back.
class MissionRecords : public ::testing::Test
{
protected:
    // A returning helper cannot use ASSERT, so bad XML is reported with the parser's message and
    // the empty root is still handed back.
    static XmlElement Parse(const std::string& xml)
    {
        xmlp::ParseError error;
        const XmlElement root = xmlp::ParseDocument(xml, error);
        EXPECT_TRUE(root) << error.text;
        return root;
    }
    // Gives the saved form as one string, so two records can be compared whole.
    static std::string Text(Mission& mission) { return xmlp::FormatDocument(mission.SaveXML("mission")); }
    // A mission read from its saved form.
    static std::unique_ptr<Mission> Reload(Mission& mission)
    {
        auto loaded = std::make_unique<Mission>();
        loaded->LoadXML(Parse(Text(mission)));
        return loaded;
    }

    // The log is declared first, so it is ready before the time system starts and is still there
    // when that is shut down.
    InitialisedLog m_log;
    TestSystems m_systems{"TimeSystem"};
};

// The smallest saved mission of a type: its required keys and its goal.
std::string SavedMission(int id, const std::string& type, const std::string& extra = "")
{
    // The goal written is a bounty's, already solved, which suits the type both callers pass.
    // There is no stage key, so the mission loads as Unassigned, and whatever is in extra comes
    // last.
    return "<mission><mission_id>" + std::to_string(id) + "</mission_id><title>T" + std::to_string(id) +
           "</title><mission_type>" + type +
           "</mission_type><faction>Ostravine</faction><contact_mid>5</contact_mid><assigned_to>0</assigned_to>"
           "<priority>1</priority><expiry>-1</expiry><bounty_progress><solved>true</solved></bounty_progress>" +
           extra + "</mission>";
}
}

TEST_F(MissionRecords, ANewMissionStartsUnassignedWithTheNextIdAndSavesNoStage)
{
    Mission first(MissionType_Bounty, Faction_Ostravine);
    Mission second(MissionType_Invasion, Faction_Ostravine);
    // Ids are compared with one another and not with fixed numbers, because the counter is shared
    // and other tests may already have moved it.
    EXPECT_EQ(first.GetMissionId() + 1, second.GetMissionId());
    EXPECT_EQ(second.GetMissionId() + 1, Mission::GetNextMissionId());
    EXPECT_EQ(MissionStage_Unassigned, first.GetStage());
    EXPECT_EQ(1, first.GetPriority());
    EXPECT_EQ(-1.0f, first.GetExpiry());
    EXPECT_EQ(-1, first.GetNumFriendlyUnits());
    EXPECT_EQ(1.0f, first.GetLowestHealthPercent());
    EXPECT_TRUE(first.IsDisplayMissionSummary());
    EXPECT_FALSE(first.IsAssigned());

    const XmlElement saved = first.SaveXML("mission");
    // The starting stage is left out of the save, so a missing key has to be read back as
    // Unassigned, which the last line of the test checks.
    EXPECT_EQ(0, saved.CountChildren("stage"));
    // A mission made for loading takes no id; the load sets the saved one.
    const int before = Mission::GetNextMissionId();
    const std::unique_ptr<Mission> loaded = Reload(first);
    EXPECT_EQ(before, Mission::GetNextMissionId());
    EXPECT_EQ(first.GetMissionId(), loaded->GetMissionId());
    EXPECT_EQ(MissionStage_Unassigned, loaded->GetStage());
}

// An illegal move is reported but still carried out, with the same side effects as a legal one:
// the stage changes, the reminder is cleared and the stage clock restarts. A caller therefore
// cannot count on SetStage to refuse a move.
TEST_F(MissionRecords, StageMovesOutsideTheRulesAssertButAreStillMade)
{
    struct Move
    {
        std::vector<int> path;  // stages taken from Unassigned before the move
        // Whether the mission shows a summary. This decides one rule: from AssignedUnderway
        // straight to SolvedAwaitingReward is legal without a summary, but with one the mission
        // must pass through SolvedAwaitingSummary.
        bool summary;
        int to;
        bool legal;
    };
    const Move moves[] = {
        {{}, true, MissionStage_AssignedReportToContact, true},
        {{}, true, MissionStage_AssignedUnderway, true},
        {{MissionStage_AssignedReportToContact}, true, MissionStage_AssignedUnderway, true},
        {{MissionStage_AssignedUnderway}, true, MissionStage_SolvedAwaitingSummary, true},
        {{MissionStage_AssignedUnderway}, true, MissionStage_SolvedAwaitingReward, false},
        {{MissionStage_AssignedUnderway}, false, MissionStage_SolvedAwaitingReward, true},
        {{MissionStage_AssignedUnderway, MissionStage_SolvedAwaitingSummary},
         true,
         MissionStage_SolvedAwaitingReward,
         true},
        {{MissionStage_AssignedUnderway, MissionStage_SolvedAwaitingSummary, MissionStage_SolvedAwaitingReward},
         true,
         MissionStage_SolvedReturnToBase,
         true},
        {{MissionStage_AssignedUnderway}, true, MissionStage_SolvedReturnToBase, false},
        {{MissionStage_AssignedUnderway}, true, MissionStage_Failed, true},
        {{}, true, MissionStage_CannotBeCompleted, true},
        {{MissionStage_AssignedUnderway}, true, MissionStage_Unassigned, false},
        {{}, true, MissionStage_SolvedAwaitingSummary, false},
        {{}, true, 9, false},
    };
    for (const Move& move : moves)
    {
        Mission mission(MissionType_Invasion, Faction_Ostravine);
        mission.SetDisplayMissionSummary(move.summary);
        for (int stage : move.path)
            mission.SetStage(stage);
        // The reminder is set and four seconds are added so that the move has something to change.
        // Without them a flag left alone or an old start time would look the same as a fresh one.
        mission.SetSentReminder(true);
        TimeSystem::Get()->AddGameTime(4.0f);
        // Counted after the path has been walked, so just the last move is judged.
        const int before = m_log.Asserts();
        mission.SetStage(move.to);
        EXPECT_EQ(move.legal, m_log.Asserts() == before) << "to " << move.to;
        EXPECT_EQ(move.to, mission.GetStage());
        EXPECT_FALSE(mission.HasSentReminder());
        EXPECT_EQ(GameNow(), mission.GetTimeStageBegan());
    }
}

TEST_F(MissionRecords, AFullRecordComesBackFromItsSaveWhole)
{
    std::unique_ptr<Mission> source = std::make_unique<Mission>();
    // Starting from a save gives the mission the known id 41 and a solved goal, both of which are
    // looked for after the reload.
    source->LoadXML(Parse(SavedMission(41, "Bounty")));
    Mission& m = *source;
    m.SetTitle("Bounty Hunt Vask");
    m.SetContactName("Officer Rell");
    m.SetAssignedTo(9);
    m.SetRankPoints(3);
    m.SetCredits(1500);
    m.SetMissionItem("beacon", 2);
    m.SetPriority(4);
    m.SetLocked(true);
    m.SetExpiry(1500.0f);
    m.SetHome(70, "Velmora", 71, "Velmora Station");
    m.SetBriefOverride("alien space portal mission brief override");
    m.SetTargetFaction(Faction_Pirate);
    m.SetTargetPersonMID(80);
    m.SetTargetStellar("Velmora");
    m.SetTargetPirateBand("Raiders");
    m.SetScanImage("beacon_scan_image.mesh", "", MobileType_Device, Ogre::Vector3(0, 2, -5), "spin", 1.0f);
    m.SetDisplayMissionSummary(false);
    m.SetStage(MissionStage_AssignedUnderway);
    m.SetAssignedStoryFlag(GetEnum(EnumMap::StoryFlag, "LeaderComAccess"));
    m.AddKnownInfo(std::make_unique<MissionInfo>("The raider hides near the moon."));
    m.AddHiddenInfo(std::make_unique<MissionInfo>("He has friends."));
    // Damage adds up by weapon name: 120.5 + 10 = 130.5 under "laser rifle". The two medkits count
    // up to 2 in the same way.
    m.AddWeaponDamage("laser rifle", 120.5f);
    m.AddWeaponDamage("laser rifle", 10.0f);
    m.AddStimUse("medkit");
    m.AddStimUse("medkit");
    // The first flag marks a friendly loss and the second a kill by the player. The fighter and
    // the turret make two hostile kills, one of them his; the troop is counted among the
    // friendlies.
    m.AddDestroyed(UnitKind_FighterShip, false, true);
    m.AddDestroyed(UnitKind_Turret, false, false);
    m.AddDestroyed(UnitKind_Troop, true, true);
    m.AddDamageTaken(33.0f);
    // The flag again marks the player's share: 200 of the 250 in all. Asking with false later
    // gives the total, not the 50 of the others.
    m.AddDamageInflicted(200.0f, true);
    m.AddDamageInflicted(50.0f, false);
    m.UpdateLowestHealth(0.4f);
    // A higher value does not replace a lower one, so 0.4 stays.
    m.UpdateLowestHealth(0.7f);
    m.SetNumFriendlyUnits(6);
    m.SetShotsFired(30);
    m.SetShotsHit(20);
    m.SetBadges({{15, BadgeMetal_Gold}, {2, BadgeMetal_Bronze}});

    const int before = m_log.Asserts();
    const std::unique_ptr<Mission> loaded = Reload(m);
    EXPECT_EQ(before, m_log.Asserts());
    // Written again, the loaded record is the same record.
    EXPECT_EQ(Text(m), Text(*loaded));
    // Equal text cannot show a value that the save leaves out, since it would be missing from both
    // sides. The values are therefore also read one by one from the loaded mission.
    EXPECT_EQ(41, loaded->GetMissionId());
    EXPECT_EQ(MissionStage_AssignedUnderway, loaded->GetStage());
    EXPECT_EQ(130.5f, loaded->GetWeaponDamage().at("laser rifle"));
    EXPECT_EQ(2, loaded->GetStimUse().at("medkit"));
    EXPECT_EQ(2, loaded->SumStatistics(false, UnitKind_None));
    EXPECT_EQ(1, loaded->SumStatistics(true, UnitKind_FighterShip));
    EXPECT_EQ(0, loaded->SumStatistics(true, UnitKind_Turret));
    EXPECT_EQ(1, loaded->SumFriendlies(true, UnitKind_Troop));
    EXPECT_EQ(250.0f, loaded->GetDamageInflicted(false));
    EXPECT_EQ(200.0f, loaded->GetDamageInflicted(true));
    EXPECT_EQ(0.4f, loaded->GetLowestHealthPercent());
    ASSERT_EQ(2u, loaded->GetBadges().size());
    EXPECT_EQ(15, loaded->GetBadges()[0].first);
    EXPECT_EQ(BadgeMetal_Gold, loaded->GetBadges()[0].second);
    EXPECT_TRUE(loaded->AreBadgesSet());
    ASSERT_EQ(1u, loaded->GetKnownInfo().size());
    EXPECT_EQ("He has friends.", loaded->GetHiddenInfo()[0]->GetDescription());
    EXPECT_TRUE(loaded->HasMissionItem());
    EXPECT_TRUE(loaded->HasBriefOverride());
    // The goal comes back as the bounty's own progress, still solved.
    ASSERT_TRUE(loaded->GetBountyProgress());
    EXPECT_TRUE(loaded->GetProgress()->IsSolved());
    bool solved = false;
    // Reads the solved mark from a second save, to show that it is written out again and not just
    // held in memory.
    XML::ReadBool(loaded->SaveXML("mission").GetChild("bounty_progress"), "solved", solved, true);
    EXPECT_TRUE(solved);
}

TEST_F(MissionRecords, GradingTwiceAssertsAndKeepsTheNewerBadges)
{
    Mission mission(MissionType_Invasion, Faction_Ostravine);
    mission.SetBadges({{1, BadgeMetal_Bronze}});
    const int before = m_log.Asserts();
    mission.SetBadges({{2, BadgeMetal_Gold}});
    // The test asks for at least one more assertion, not an exact number. The second grading
    // replaces the first instead of adding to it.
    EXPECT_GT(m_log.Asserts(), before);
    ASSERT_EQ(1u, mission.GetBadges().size());
    EXPECT_EQ(2, mission.GetBadges()[0].first);
}

TEST_F(MissionRecords, UnequalPairListsLoadTheCompletePairsAndSayWhy)
{
    // Items and amounts are paired by position. The rifle gets 5 and the bomb has no amount, so it
    // is dropped; SharpShooter gets Silver and StationKiller has no metal.
    const std::string extra =
        "<weapon_damage_item>rifle</weapon_damage_item><weapon_damage_amount>5</weapon_damage_amount>"
        "<weapon_damage_item>bomb</weapon_damage_item>"
        "<badge_type>SharpShooter</badge_type><badge_metal>Silver</badge_metal>"
        "<badge_type>StationKiller</badge_type>";
    Mission mission;
    const int before = m_log.Asserts();
    mission.LoadXML(Parse(SavedMission(3, "Bounty", extra)));
    // One assertion for each uneven pair of lists, however many entries are left over.
    EXPECT_EQ(before + 2, m_log.Asserts());
    EXPECT_EQ(1u, mission.GetWeaponDamage().size());
    EXPECT_EQ(5.0f, mission.GetWeaponDamage().at("rifle"));
    ASSERT_EQ(1u, mission.GetBadges().size());
    EXPECT_EQ(BadgeMetal_Silver, mission.GetBadges()[0].second);
    EXPECT_NE(std::string::npos, m_log.Text().find("\"weapon_damage_item\" but 1 \"weapon_damage_amount\""));
}

TEST_F(MissionRecords, AKillOfNoKindCountsNothing)
{
    Mission mission(MissionType_Invasion, Faction_Ostravine);
    const int before = m_log.Asserts();
    mission.AddDestroyed(UnitKind_None, false, true);
    EXPECT_GT(m_log.Asserts(), before);
    // In a sum UnitKind_None stands for all kinds together, so 0 here shows that the kill was not
    // booked under some other kind either.
    EXPECT_EQ(0, mission.SumStatistics(true, UnitKind_None));
}

namespace
{
// A career world that knows nothing of ranks or persons; the place's script
// it stands for hears of each story flag and, on the first it hears of,
// gives the person a flag of its own (as a riddle statue's script may).
class FlagListeningWorld : public CareerWorld
{
public:
    const std::vector<RankEntry>* GetRankTable(int) const override { return nullptr; }
    int GetPlayerFaction() const override { return 0; }
    int GetPlayerShipKills() const override { return 0; }
    MID GetStartStationMID() const override { return 0; }
    void UpdateMaxHealth(Mobile*) override {}
    bool GetHealth(const Mobile*, float&, float&) const override { return false; }
    int GetUnitsRanked() const override { return 0; }
    void AddUnitRanked() override {}
    void AddGameTimeEvent(int, float) override {}
    void UpgradeFactionUnits() override {}
    bool GivePlayerHisShip() override { return false; }
    void HandFactionToPlayer() override {}
    std::string GetMobileName(const Mobile*) const override { return "Statue"; }
    bool IsPlayer(const Mobile*) const override { return false; }
    MissionData* GetMissionData(Mobile*) const override { return nullptr; }
    int GetUnitKind(const Mobile*) const override { return 0; }
    void TellSceneScriptOfStoryFlag(Mobile*, int flag) override
    {
        // The flag is noted before the script answers. If the notice came back for the answer, it
        // would show up in heard, and with a size of 2 the script would not answer again, so the
        // test would fail rather than loop.
        heard.push_back(flag);
        if (heard.size() == 1 && flags)
            flags->AddStoryFlag(answer);
    }
    const MissionData* GetPlayerPersonMissionData() const override { return nullptr; }
    bool HasPlayerChosenSun() const override { return false; }
    bool IsHoloChallengeUnderWay() const override { return false; }

    std::vector<int> heard;
    // Not owned. It stays null until the test points it at its own MissionData, and until then the
    // script merely listens.
    MissionData* flags = nullptr;
    int answer = 0;
};
}

// A flag the place's script adds while it hears of another is kept, but the
// script is not told of it; the next flag is told again.
TEST(StoryFlagNotice, AFlagAddedWhileTheScriptHearsOfAnotherIsKeptButNotToldAgain)
{
    ASSERT_EQ(CareerWorld::Get(), nullptr) << "this test stands in for the game's world";
    FlagListeningWorld world;
    MissionData flags(nullptr);
    world.flags = &flags;
    world.answer = GetEnum(EnumMap::StoryFlag, "StatueRiddle_NPC_Flag_RiddleComplete");
    const int first = GetEnum(EnumMap::StoryFlag, "LeaderComAccess");
    const int later = GetEnum(EnumMap::StoryFlag, "Tutorial_CombatTutorialAbandoned");
    ASSERT_NE(world.answer, 0);
    ASSERT_NE(first, 0);
    ASSERT_NE(later, 0);

    // The notice runs inside this call: the script hears of the first flag and adds its answer at
    // once. That inner flag is stored but not announced, so heard holds one entry.
    flags.AddStoryFlag(first);
    EXPECT_EQ(world.heard, std::vector<int>{first});
    EXPECT_TRUE(flags.HasStoryFlag(first));
    EXPECT_TRUE(flags.HasStoryFlag(world.answer)) << "the script's own flag is kept";

    // The silence lasts just as long as the notice that caused it; a flag added from outside
    // afterwards reaches the script again.
    flags.AddStoryFlag(later);
    EXPECT_EQ(world.heard, (std::vector<int>{first, later}));
}
