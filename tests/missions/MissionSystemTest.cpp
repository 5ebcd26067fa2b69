// The mission system in a game: the missions saved and loaded with their
// counters, the missions a faction offers next, removal from the person who
// held it, the kills a running mission counts, and a person's missions,
// badges and story flags.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionProgress.h"
#include "missions/MissionSystem.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "platform/xml/XmlDocument.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "support/PersonHudWorld.h"
#include "support/PilotWorld.h"
#include "support/TestSupport.h"
#include "world/UniverseSystem.h"

namespace
{
// A world with one Ostravine player and an open log. Missions are registered with the shared
// mission system, and the destructor empties it so that none is left for the next test.
class Missions : public ::testing::Test
{
protected:
    Missions()
    {
        m_player = m_world.AddPlayer(Faction_Ostravine);
        LogSystem::Get()->OpenLog(m_logDir.Path(), false);
    }
    ~Missions() override { Sys()->DeleteAllMissions(); }

    static MissionSystem* Sys() { return MissionSystem::Get(); }
    // Registers a mission and returns the system's pointer to it. The result is null when no id is
    // left to hand out, as the test of the last id shows.
    static Mission* Make(int type, int faction, int priority = 1)
    {
        auto mission = std::make_unique<Mission>(type, faction);
        mission->SetPriority(priority);
        mission->SetTitle("Mission " + std::to_string(mission->GetMissionId()));
        return Sys()->RegisterMission(std::move(mission));
    }
    // A parse error is reported as a failure with its text, but the root is returned all the same,
    // so the test goes on.
    static XmlElement Parse(const std::string& xml)
    {
        xmlp::ParseError error;
        const XmlElement root = xmlp::ParseDocument(xml, error);
        EXPECT_TRUE(root) << error.text;
        return root;
    }
    // Makes the player the holder on both sides: the mission names him, and his own data lists the
    // mission. Removal has to undo both.
    void Assign(Mission* mission) const
    {
        mission->SetAssignedTo(m_player->GetMID());
        mission->SetStage(MissionStage_AssignedUnderway);
        m_player->GetMissionData()->AddMission(mission);
    }
    int Asserts() const { return m_world.Asserts(); }
    std::string LogText() const { return ReadLogFile(m_logDir.Path()); }

    TempDir m_logDir;
    PersonHudWorld m_world{Scene::KindNone};
    Person* m_player = nullptr;
};

// Writes a saved mission that has no contact, no holder and no expiry. The progress text is put in
// as it is, so an empty string gives a mission without a goal element. The title "Saved" plus the
// id tells loaded missions from newly made ones.
std::string MissionElement(int id, const std::string& type, const std::string& progress)
{
    return "<mission><mission_id>" + std::to_string(id) + "</mission_id><title>Saved " + std::to_string(id) +
           "</title><mission_type>" + type +
           "</mission_type><faction>Ostravine</faction><contact_mid>0</contact_mid><assigned_to>0</assigned_to>"
           "<priority>1</priority><expiry>-1</expiry>" +
           progress + "</mission>";
}
}

TEST_F(Missions, TheSystemsSaveReadsBackItsMissionsCountersAndTimers)
{
    // The counter of 9 is above the highest saved id, 8, so it is taken over unchanged.
    Sys()->LoadState(Parse(
        "<MissionSystem>" + MissionElement(3, "Bounty", "<bounty_progress><solved>false</solved></bounty_progress>") +
        MissionElement(8, "Invasion", "<invasion_progress><solved>false</solved></invasion_progress>") +
        "<mission_id_allocator>9</mission_id_allocator>"
        "<time_check_mission_throttle>40</time_check_mission_throttle>"
        "<time_last_faction_mission_finished>12.5</time_last_faction_mission_finished>"
        "</MissionSystem>"));
    EXPECT_EQ(9, Mission::GetNextMissionId());
    EXPECT_EQ(12.5f, Sys()->GetTimeLastFactionMissionFinished());
    // Changed after the load, so the next save has to write the present values and not just repeat
    // what was read.
    Sys()->GetMission(3)->SetCredits(1500);
    Sys()->GetMission(8)->SetPriority(9);
    const int before = Asserts();
    const std::string saved = xmlp::FormatDocument(Sys()->SaveState());
    Sys()->LoadState(Parse(saved));
    EXPECT_EQ(before, Asserts());
    // Reading the two missions back must not use up ids, or the counter would grow with each load.
    EXPECT_EQ(9, Mission::GetNextMissionId());
    // With true as the second argument, a missing mission gives null without an assert. The last
    // checks of this test rely on it.
    ASSERT_NE(nullptr, Sys()->GetMission(3, true));
    EXPECT_EQ(1500, Sys()->GetMission(3)->GetCredits());
    EXPECT_EQ(9, Sys()->GetMission(8)->GetPriority());
    // Saving once more gives the same text, so nothing is lost, added or reordered on the way
    // through a load.
    EXPECT_EQ(saved, xmlp::FormatDocument(Sys()->SaveState()));
    // A save made before missions were kept loads none and keeps the counter.
    Sys()->LoadState(XmlElement::Create("MissionSystem"));
    EXPECT_EQ(nullptr, Sys()->GetMission(3, true));
    EXPECT_EQ(before, Asserts());
}

TEST_F(Missions, ACounterNotAboveTheSavedIdsMovesPastThemSoNoMissionIsReplaced)
{
    const std::string save =
        "<MissionSystem>" + MissionElement(12, "Bounty", "<bounty_progress><solved>false</solved></bounty_progress>") +
        MissionElement(30, "Invasion", "<invasion_progress><solved>false</solved></invasion_progress>") +
        "<mission_id_allocator>12</mission_id_allocator>"
        "<time_check_mission_throttle>-1</time_check_mission_throttle></MissionSystem>";
    Sys()->LoadState(Parse(save));
    // The saved counter is 12 but the highest id is 30, so it moves to 31. Handing out 12 would
    // have hit the first mission at once, and 30 the second one later.
    EXPECT_EQ(31, Mission::GetNextMissionId());
    EXPECT_NE(std::string::npos, LogText().find("mission_id_allocator 12 is not above"));
    const int before = Asserts();
    Mission* made = Make(MissionType_Bounty, Faction_Ostravine);
    EXPECT_EQ(before, Asserts());
    EXPECT_EQ(31, made->GetMissionId());
    // The titles show that both loaded missions are still the ones from the save and were not
    // overwritten by the new one.
    EXPECT_EQ("Saved 12", Sys()->GetMission(12)->GetTitle());
    EXPECT_EQ("Saved 30", Sys()->GetMission(30)->GetTitle());
}

TEST_F(Missions, ASavedIdWithoutRoomForTheNextIsRefusedAndNewMissionsStillGetFreshPositiveIds)
{
    // 2147483647 is the largest value of a 32-bit signed int, so there is no id above it for the
    // counter to move to. It is refused both as an id and as the counter's value.
    const std::string save =
        "<MissionSystem>" +
        MissionElement(2147483647, "Bounty", "<bounty_progress><solved>false</solved></bounty_progress>") +
        MissionElement(6, "Invasion", "<invasion_progress><solved>false</solved></invasion_progress>") +
        "<mission_id_allocator>2147483647</mission_id_allocator>"
        "<time_check_mission_throttle>-1</time_check_mission_throttle></MissionSystem>";
    Sys()->LoadState(Parse(save));
    EXPECT_NE(std::string::npos, LogText().find("\"mission_id\" holds \"2147483647\""));
    EXPECT_NE(std::string::npos, LogText().find("\"mission_id_allocator\" holds \"2147483647\""));
    EXPECT_EQ(nullptr, Sys()->GetMission(2147483647, true));
    // The refused mission is still loaded, under an id of the counter's.
    int keptId = 0;
    // The mission's new id is not known beforehand, so it is looked for by its title. The 0 from
    // above remains if it was not found.
    for (const auto& [id, mission] : Sys()->GetMissions())
        if (mission->GetTitle() == "Saved 2147483647")
            keptId = id;
    EXPECT_GT(keptId, 0);
    EXPECT_EQ("Saved 6", Sys()->GetMission(6)->GetTitle());
    // The next mission has to avoid the id given to the refused one as well as the 6 that came
    // from the save.
    const Mission* made = Make(MissionType_Bounty, Faction_Ostravine);
    EXPECT_GT(made->GetMissionId(), 0);
    EXPECT_NE(made->GetMissionId(), keptId);
    EXPECT_NE(made->GetMissionId(), 6);
    EXPECT_EQ("Saved 6", Sys()->GetMission(6)->GetTitle());
}

TEST_F(Missions, AtTheLastIdOneMoreMissionIsMadeAndThenNoneReplacesIt)
{
    // 2147483646 is the last id that can be handed out, since the counter needs room for one
    // number above it.
    Sys()->LoadState(Parse("<MissionSystem>" +
                           MissionElement(5, "Bounty", "<bounty_progress><solved>false</solved></bounty_progress>") +
                           "<mission_id_allocator>2147483646</mission_id_allocator>"
                           "<time_check_mission_throttle>-1</time_check_mission_throttle></MissionSystem>"));
    const int before = Asserts();
    const Mission* last = Make(MissionType_Bounty, Faction_Ostravine);
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(2147483646, last->GetMissionId());
    // With the ids used up, no mission is made. The two already there, number 5 and the last one,
    // remain as they were.
    EXPECT_EQ(nullptr, Make(MissionType_Invasion, Faction_Ostravine));
    EXPECT_EQ("Mission 2147483646", Sys()->GetMission(2147483646)->GetTitle());
    EXPECT_EQ(2u, Sys()->GetMissions().size());
    EXPECT_NE(std::string::npos, LogText().find("mission_id_allocator: every id has been handed out"));
    // Running out of ids is written to the log and raises no assert.
    EXPECT_EQ(before, Asserts());
    // The counter belongs to the class and not to this test's world, so it is reset here.
    // Otherwise later tests in the same run could make no missions.
    Mission::GetIds().Reset();
}

TEST_F(Missions, ASavedMissionWithoutGoalRulesIsKeptAndNamed)
{
    const std::string save = "<MissionSystem>" + MissionElement(4, "Scout", "") +
                             "<mission_id_allocator>5</mission_id_allocator>"
                             "<time_check_mission_throttle>-1</time_check_mission_throttle></MissionSystem>";
    const int before = Asserts();
    Sys()->LoadState(Parse(save));
    // The missing goal is reported, but the mission is not dropped.
    EXPECT_GT(Asserts(), before);
    ASSERT_NE(nullptr, Sys()->GetMission(4, true));
    EXPECT_NE(std::string::npos, LogText().find("\"Scout\", which has no goal"));
    // And it is written out again as it was.
    const XmlElement again = Sys()->SaveState();
    EXPECT_EQ(1, again.CountChildren("mission"));
}

TEST_F(Missions, AMissingNameIsTakenFromItsObjectOnLoad)
{
    const std::string contact = std::to_string(static_cast<uint32_t>(m_player->GetMID()));
    std::string mission = MissionElement(6, "Bounty", "<bounty_progress><solved>false</solved></bounty_progress>");
    // Replaces the 14 characters of the opening tag and its 0, and leaves the closing tag in
    // place. The mission now has a contact id but no contact name.
    mission.replace(mission.find("<contact_mid>0"), 14, "<contact_mid>" + contact);
    Sys()->LoadState(Parse("<MissionSystem>" + mission +
                           "<mission_id_allocator>7</mission_id_allocator>"
                           "<time_check_mission_throttle>-1</time_check_mission_throttle></MissionSystem>"));
    ASSERT_NE(nullptr, Sys()->GetMission(6, true));
    // The name was not in the save. It is looked up from the person with that id, who therefore
    // has to be in the world before the load.
    EXPECT_EQ(m_player->GetName(), Sys()->GetMission(6)->GetContactName());
}

TEST_F(Missions, TheFactionOffersTheHighestPriorityFirstAndTheOlderOnATie)
{
    Mission* first = Make(MissionType_SpaceBattle, Faction_Ostravine, 5);
    Mission* second = Make(MissionType_SpaceBattle, Faction_Ostravine, 5);
    // Both have priority 5, so the one made first wins.
    EXPECT_EQ(first, Sys()->FindMissionToAssign(Faction_Ostravine));
    Mission* higher = Make(MissionType_Invasion, Faction_Ostravine, 6);
    EXPECT_EQ(higher, Sys()->FindMissionToAssign(Faction_Ostravine));
    // Never offered: an alien planet invasion, a locked or a taken mission.
    Make(MissionType_AlienPlanetInvasion, Faction_Ostravine, 11);
    Mission* locked = Make(MissionType_Invasion, Faction_Ostravine, 8);
    locked->SetLocked(true);
    Mission* taken = Make(MissionType_Invasion, Faction_Ostravine, 8);
    Assign(taken);
    // The three missions added here have priorities 11, 8 and 8. Each of them would beat the 6 if
    // it were considered.
    EXPECT_EQ(higher, Sys()->FindMissionToAssign(Faction_Ostravine));
    EXPECT_EQ(nullptr, Sys()->FindMissionToAssign(Faction_Zid));
    // A contact offers its best mission, the later one on a tie.
    first->SetContact(77);
    second->SetContact(77);
    // The type 0 stands for any type. On equal priority this look-up takes the later mission, the
    // opposite of the faction's choice above.
    EXPECT_EQ(second, Sys()->FindBestMissionForContact(77, 0));
    EXPECT_EQ(nullptr, Sys()->FindBestMissionForContact(77, MissionType_Bounty));
}

TEST_F(Missions, TargetLookUpsMatchTheKindOfObject)
{
    Mission* bounty = Make(MissionType_Bounty, Faction_Ostravine);
    bounty->SetTargetPersonMID(500);
    Mission* invasion = Make(MissionType_Invasion, Faction_Ostravine);
    invasion->SetTargetPlanetMID(600);
    EXPECT_EQ(bounty, Sys()->FindMissionByTarget(MissionType_Bounty, 500, MobileType_Person));
    EXPECT_EQ(nullptr, Sys()->FindMissionByTarget(MissionType_Bounty, 600, MobileType_Person));
    EXPECT_EQ(invasion, Sys()->FindMissionByTarget(MissionType_Invasion, 600, MobileType_Planet));
    // With 0 for both the target and its kind, the type alone decides.
    EXPECT_EQ(invasion, Sys()->FindMissionByTarget(MissionType_Invasion, 0, 0));
    const int before = Asserts();
    // The id does belong to the invasion's planet, but a device is not a kind this look-up
    // handles. It gives null and raises an assert.
    EXPECT_EQ(nullptr, Sys()->FindMissionByTarget(MissionType_Invasion, 600, MobileType_Device));
    EXPECT_GT(Asserts(), before);
}

TEST_F(Missions, RemovingAMissionTakesItFromThePlayerAndStampsOnlyHisFactionsMissions)
{
    Mission* own = Make(MissionType_Invasion, Faction_Ostravine);
    Mission* foreign = Make(MissionType_Invasion, Faction_Zid);
    Assign(own);
    Assign(foreign);
    EXPECT_TRUE(Sys()->HasMissionOfType(m_player, MissionType_Invasion));
    // Neither mission was given a contact, and the look-up for contact 0 returns the one that was
    // added to the player first.
    EXPECT_EQ(own, Sys()->FindMissionWithContact(m_player, 0));

    // Moves the clock on, so that a stamp with the present time can be told from the -1 that
    // stands for no finished mission yet.
    TimeSystem::Get()->AddGameTime(20.0f);
    // The id is read beforehand, because the mission must not be used through its pointer once it
    // is removed.
    const int foreignId = foreign->GetMissionId();
    Sys()->RemoveMission(foreignId);
    // The player held this mission, but it was a Zid one, so his own faction's time is not
    // stamped.
    EXPECT_EQ(-1.0f, Sys()->GetTimeLastFactionMissionFinished());
    EXPECT_FALSE(m_player->GetMissionData()->HasMission(foreignId));
    EXPECT_EQ(nullptr, Sys()->GetMission(foreignId, true));

    const int ownId = own->GetMissionId();
    Sys()->RemoveMission(ownId);
    EXPECT_EQ(GameNow(), Sys()->GetTimeLastFactionMissionFinished());
    EXPECT_TRUE(m_player->GetMissionData()->GetMissions().empty());
    // Type 0 asks for a mission of any type, and the player has none left.
    EXPECT_FALSE(Sys()->HasMissionOfType(m_player, 0));
    EXPECT_NE(std::string::npos, LogText().find("MissionSystem::RemoveMission: Mission " + std::to_string(ownId) +
                                                " (ID:" + std::to_string(ownId) + ")"));
}

TEST_F(Missions, AShipKilledByThePlayerCountsInHisRunningMission)
{
    Mission* bounty = Make(MissionType_Bounty, Faction_Ostravine);
    Assign(bounty);
    auto ship = std::make_unique<Ship>();
    ship->LoadXML(ParseXml("<ship><MID>1500</MID><name>Raider</name></ship>"));
    ship->SetFaction(Faction_Pirate);
    UniverseSystem::Get()->AddMobile(ship.get());
    // The second argument is the killer's id. It is the player's, so the kill goes to the mission
    // he has underway.
    ship->OnKilled(0, m_player->GetMID(), 0);
    EXPECT_EQ(1, bounty->SumStatistics(true, UnitKind_FighterShip));
    EXPECT_EQ(0, bounty->SumFriendlies(false, UnitKind_None));
    // Killed by someone else, it is not the player's kill.
    auto other = std::make_unique<Ship>();
    other->LoadXML(ParseXml("<ship><MID>1501</MID><name>Escort</name></ship>"));
    other->SetFaction(Faction_Ostravine);
    UniverseSystem::Get()->AddMobile(other.get());
    // The killer is the raider with id 1500, which is still registered although it was killed
    // above.
    other->OnKilled(0, 1500, 0);
    // The lost ship is of the mission's own faction, so it is counted among the friendlies and
    // under "not by the player".
    EXPECT_EQ(1, bounty->SumFriendlies(false, UnitKind_FighterShip));
    EXPECT_EQ(0, bounty->SumFriendlies(true, UnitKind_None));
    // The universe holds bare pointers, so both ships are taken out before their owners free them
    // at the end of the test.
    UniverseSystem::Get()->RemoveMobile(other.get());
    UniverseSystem::Get()->RemoveMobile(ship.get());
}

TEST_F(Missions, APersonsCareerIsSavedAndReadBack)
{
    MissionData* data = m_player->GetMissionData();
    Mission* mission = Make(MissionType_Invasion, Faction_Ostravine);
    data->AddMission(mission);
    const int before = Asserts();
    // Adding the same mission again asserts and leaves the list as it was: the copy below holds
    // the id once.
    data->AddMission(mission);
    EXPECT_GT(Asserts(), before);
    data->AddSolvedMission("Invade Planet Kesh");
    // Solved missions are kept by title and may repeat, unlike held missions. The copy has two
    // entries.
    data->AddSolvedMission("Invade Planet Kesh");
    data->AddGoldBadge(15);
    data->AddGoldBadge(15);
    data->AddBronzeBadge(2);
    const int flag = GetEnum(EnumMap::StoryFlag, "LeaderComAccess");
    data->AddStoryFlag(flag);
    const std::string saved = xmlp::FormatDocument(data->SaveXML("mission_data"));

    // Made without an owner, so what it holds afterwards can only have come from the saved text.
    MissionData copy(nullptr);
    copy.LoadXML(Parse(saved));
    EXPECT_EQ(std::vector<int>{mission->GetMissionId()}, copy.GetMissions());
    EXPECT_EQ(2u, copy.GetSolvedMissions().size());
    EXPECT_TRUE(copy.HasSolvedMission("Invade Planet Kesh"));
    // The titles are compared with regard to upper and lower case.
    EXPECT_FALSE(copy.HasSolvedMission("invade planet kesh"));
    EXPECT_EQ(2, copy.GetGoldBadgeCount(15));
    EXPECT_EQ(1, copy.GetBronzeBadgeCount(2));
    EXPECT_EQ(0, copy.GetSilverBadgeCount(2));
    EXPECT_TRUE(copy.HasStoryFlag(flag));
    EXPECT_EQ(saved, xmlp::FormatDocument(copy.SaveXML("mission_data")));
    // Nothing held: nothing to save.
    MissionData empty(nullptr);
    EXPECT_EQ(0, empty.SaveXML("mission_data").CountAllChildren());
}

TEST_F(Missions, UnequalBadgeListsLoseOnlyThatMetal)
{
    MissionData data(nullptr);
    // Held before the load with a count of 1. The save below says 4 for the same badge, so the
    // checks can tell the old value from a loaded one.
    data.AddGoldBadge(1);
    const int before = Asserts();
    // Types and counts are paired by position. Gold has three types but just two counts, so the
    // gold list is refused as a whole, while silver and bronze match and are read.
    data.LoadXML(Parse("<mission_data><gold_badge_type>ExtremeDamage</gold_badge_type>"
                       "<gold_badge_type>SharpShooter</gold_badge_type><gold_badge_type>MechKiller</gold_badge_type>"
                       "<gold_badge_count>4</gold_badge_count><gold_badge_count>5</gold_badge_count>"
                       "<silver_badge_type>FleetKiller</silver_badge_type><silver_badge_count>2</silver_badge_count>"
                       "<bronze_badge_type>Pyromaniac</bronze_badge_type><bronze_badge_count>3</bronze_badge_count>"
                       "</mission_data>"));
    EXPECT_GT(Asserts(), before);
    // The gold badges stay those held before the load.
    EXPECT_EQ(1, data.GetGoldBadgeCount(1));
    // The second gold type did have a count of 5 beside it, but no part of an uneven list is
    // taken.
    EXPECT_EQ(0, data.GetGoldBadgeCount(2));
    EXPECT_EQ(2, data.GetSilverBadgeCount(16));
    EXPECT_EQ(3, data.GetBronzeBadgeCount(6));
}

TEST_F(Missions, StoryFlagsAreLoggedEachTimeAndHeldOnce)
{
    MissionData* data = m_player->GetMissionData();
    const int flag = GetEnum(EnumMap::StoryFlag, "RuneOfTheSun");
    const int other = GetEnum(EnumMap::StoryFlag, "RuneOfTheVoid");
    // For an empty list "all" is true and "any" is false, so a condition without flags counts as
    // met in one call and as unmet in the other.
    EXPECT_TRUE(data->HasAllStoryFlags({}));
    EXPECT_FALSE(data->HasAnyStoryFlag({}));
    data->AddStoryFlag(flag);
    data->AddStoryFlag(flag);
    EXPECT_EQ(1u, data->GetStoryFlags().size());
    EXPECT_TRUE(data->HasAnyStoryFlag({flag, other}));
    EXPECT_FALSE(data->HasAllStoryFlags({flag, other}));
    const std::string line = "AddStoryFlag to " + m_player->GetName() + ", flag:RuneOfTheSun";
    const std::string log = LogText();
    const size_t firstLine = log.find(line);
    ASSERT_NE(std::string::npos, firstLine);
    // The search starts one character past the first hit, so it finds the second call's own line.
    EXPECT_NE(std::string::npos, log.find(line, firstLine + 1));
}

TEST_F(Missions, AMissionMissingRequiredKeysOrItsGoalIsReportedAndTheOthersLoad)
{
    // No title, no priority and no goal element: each reported.
    const std::string broken = "<mission><mission_id>5</mission_id><mission_type>Bounty</mission_type>"
                               "<faction>Ostravine</faction><contact_mid>0</contact_mid><assigned_to>0</assigned_to>"
                               "<expiry>-1</expiry></mission>";
    const int before = Asserts();
    Sys()->LoadState(
        Parse("<MissionSystem>" + broken +
              MissionElement(6, "Invasion", "<invasion_progress><solved>true</solved></invasion_progress>") +
              "<mission_id_allocator>7</mission_id_allocator>"
              "<time_check_mission_throttle>-1</time_check_mission_throttle></MissionSystem>"));
    // At least three, one for each missing piece. The load may raise more, so the number is not
    // fixed.
    EXPECT_GE(Asserts(), before + 3);
    EXPECT_NE(std::string::npos, LogText().find("mission 5 lacks its \"bounty_progress\""));
    // Both are kept: the broken one with a fresh goal, the other whole.
    ASSERT_NE(nullptr, Sys()->GetMission(5, true));
    // The goal is made anew from the mission type, so code that asks a bounty for its progress
    // finds one, and it begins unsolved.
    EXPECT_NE(nullptr, Sys()->GetMission(5)->GetBountyProgress());
    EXPECT_FALSE(Sys()->GetMission(5)->GetProgress()->IsSolved());
    ASSERT_NE(nullptr, Sys()->GetMission(6, true));
    EXPECT_TRUE(Sys()->GetMission(6)->GetProgress()->IsSolved());
}

TEST_F(Missions, ASavedScoutMissionIsLeftAsItIsByTheUpdate)
{
    // Of another faction, so that no contact offers it to the player.
    std::string scout = MissionElement(4, "Scout", "");
    // Replaces the 9 letters of the faction's name. The title, "Saved 4", does not contain it, so
    // the first match is the faction element.
    scout.replace(scout.find("Ostravine"), 9, "Zid");
    Sys()->LoadState(Parse("<MissionSystem>" + scout +
                           "<mission_id_allocator>5</mission_id_allocator>"
                           "<time_check_mission_throttle>-1</time_check_mission_throttle></MissionSystem>"));
    ASSERT_NE(nullptr, Sys()->GetMission(4, true));
    EXPECT_EQ(nullptr, Sys()->GetMission(4)->GetProgress());
    // Its contact is gone, which would remove any other unassigned mission.
    for (int i = 0; i < 3; ++i)
    {
        // Game time moves on by 3 seconds before each tick, so the update is run at three
        // different times and not repeated at one moment.
        TimeSystem::Get()->AddGameTime(3.0f);
        Sys()->Tick();
    }
    ASSERT_NE(nullptr, Sys()->GetMission(4, true));
    EXPECT_EQ(MissionStage_Unassigned, Sys()->GetMission(4)->GetStage());
}

TEST_F(Missions, TheStoryMarksChaoticWormholesAndTheAlienPortalAndNothingElse)
{
    Wormhole rift;
    rift.LoadXML(Parse("<wormhole><MID>1850</MID><name>Rift</name><stability>Chaotic</stability></wormhole>"));
    Wormhole gate;
    gate.LoadXML(Parse("<wormhole><MID>1851</MID><name>Gate</name><stability>Stable</stability></wormhole>"));
    Ship portal;
    portal.LoadXML(Parse("<ship><MID>1852</MID><name>Portal</name></ship>"));
    // The portal is recognised by its template name. The name "Portal" from the XML plays no part,
    // and the freighter without that template is not marked.
    portal.SetTemplateName("AlienSpacePortal");
    Ship freighter;
    freighter.LoadXML(Parse("<ship><MID>1853</MID><name>Freighter</name></ship>"));
    // Makes sure that the stability was read from the XML, since the checks below would mean
    // nothing without it.
    ASSERT_EQ(rift.GetStability(), Wormhole::Chaotic);
    const int asserts = Asserts();
    EXPECT_TRUE(Sys()->IsStoryTarget(&rift));
    EXPECT_FALSE(Sys()->IsStoryTarget(&gate));
    EXPECT_TRUE(Sys()->IsStoryTarget(&portal));
    EXPECT_FALSE(Sys()->IsStoryTarget(&freighter));
    EXPECT_EQ(asserts, Asserts());
    EXPECT_FALSE(Sys()->IsStoryTarget(nullptr));
    // Null is answered with false and exactly one assert, while the four real objects raised none.
    EXPECT_EQ(asserts + 1, Asserts());
}

TEST(MissionsInSpace, ThePlayerIsBusyWhileHisShipJumpsAndInTheFirstThreeMinutesOfAHunt)
{
    pilottest::PilotWorld world;
    Ship* ship = world.FlownShip("scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship);
    Person* player = pilottest::PilotWorld::PilotOf(ship);
    world.MakePlayers(ship);
    // The mission system has to know which person and which ship are the player's before it can
    // say whether he is busy.
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), ship->GetMID());
    MissionSystem* missions = MissionSystem::Get();
    const int asserts = world.Asserts();
    EXPECT_FALSE(missions->IsPlayerEngagedInSpace()) << "flying about";
    ship->SetTimeJumpEngage(world.GameTime());
    EXPECT_TRUE(missions->IsPlayerEngagedInSpace()) << "jumping";
    // The jump is ended first, so that the next check can be true only because of the hunt.
    ship->ResetJump();
    auto made = std::make_unique<Mission>(MissionType_Bounty, player->GetFaction());
    made->SetTitle("Bounty Hunt");
    Mission* hunt = missions->RegisterMission(std::move(made));
    hunt->SetAssignedTo(player->GetMID());
    // The three minutes run from here, when the hunt gets underway at the present game time.
    hunt->SetStage(MissionStage_AssignedUnderway);
    player->GetMissionData()->AddMission(hunt);
    EXPECT_TRUE(missions->IsPlayerEngagedInSpace()) << "a hunt just begun";
    world.SetGameTime(world.GameTime() + 179.0f);
    EXPECT_TRUE(missions->IsPlayerEngagedInSpace());
    // 179 + 2 makes 181 seconds, just past the 180 of three minutes, while the check before stood
    // one second short of it.
    world.SetGameTime(world.GameTime() + 2.0f);
    EXPECT_FALSE(missions->IsPlayerEngagedInSpace()) << "three minutes into the hunt";
    EXPECT_EQ(asserts, world.Asserts());
    missions->DeleteAllMissions();
    // The ids are kept in a shared system and this test has no fixture to clear them, so they are
    // set back to 0 before the pilot's world goes away.
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
}
