// The mission system's tick in a game with its interface (CEGUI on the Null
// renderer over the game's layout): missions solved, paid, failed and
// removed by the stage table, contacts calling the player with the faction's
// next offer, and the handing over of missions: expiries, items, reminders
// and new contacts.
#include <gtest/gtest.h>

#include <climits>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "screens/UIDialog.h"
#include "screens/UIMissionBrief.h"
#include "strategy/Faction.h"
#include "strategy/FactionGoalList.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "story/TutorialSystem.h"
#include "screens/UIMissionSummary.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"
#include "support/TestSupport.h"
#include "ui/UIHint.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"
#include "world/Station.h"
#include "world/UniverseSystem.h"

namespace
{
// Stands for somebody or something that is no longer there: a bounty's target already dead, a
// contact who died, a planet far away.
constexpr MID kGoneMID = 4321;

// Gives each test a player of Ostravine in a world with its interface, a log file of its own and a
// clock that moves when the test says so. Tests either set a mission up by hand with Make and
// Assign or go through the system's own calls.
class MissionFlow : public ::testing::Test
{
protected:
    MissionFlow()
    {
        m_player = m_world.AddPlayer(Faction_Ostravine);
        // The log is opened in the temporary folder so that LogText reads the lines of this test
        // and no others.
        LogSystem::Get()->OpenLog(m_logDir.Path(), false);
        // The contacts call through the game's own kinds of use.
        UsageDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/usage.xml", "usage"));
        // The clock starts well above zero, so a time that has already run out, such as GameNow()
        // - 1, is 199 and not a negative number.
        TimeSystem::Get()->SetGameTime(200.0f);
    }
    // The destructor's body runs before the members are destroyed, so the missions go while the
    // player and the world they refer to still exist.
    ~MissionFlow() override
    {
        Sys()->DeleteAllMissions();
        Sys()->ResetState();
    }

    static MissionSystem* Sys() { return MissionSystem::Get(); }
    // The system takes ownership, and the pointer returned is good until the mission is removed.
    // Tests that outlive a mission note its id or title first. The id in the default title keeps
    // the missions apart in the log and in messages.
    static Mission* Make(int type, int faction, int priority = 1)
    {
        auto mission = std::make_unique<Mission>(type, faction);
        mission->SetPriority(priority);
        mission->SetTitle("Mission " + std::to_string(mission->GetMissionId()));
        return Sys()->RegisterMission(std::move(mission));
    }
    // Writes the assignment on both sides, in the mission and in the player's list, which have to
    // agree. It goes around AssignMission, so it hands out no items and sets no expiry.
    void Assign(Mission* mission, int stage = MissionStage_AssignedUnderway) const
    {
        mission->SetAssignedTo(m_player->GetMID());
        mission->SetStage(stage);
        m_player->GetMissionData()->AddMission(mission);
    }
    // A person of the player's faction beside him.
    Person* Officer(float x) { return m_world.Add(Faction_Ostravine, Ogre::Vector3(x, 0.0f, 3.0f)); }
    // Moves the clock and nothing else. Whatever depends on the time happens at the next Tick.
    static void Later(float seconds) { TimeSystem::Get()->AddGameTime(seconds); }
    // A call shows as a kind of use on the player that carries the contact's id, so two contacts
    // can be told apart. A player without usage data has not been called.
    bool Called(const Person* by) const
    {
        const UsageData* usage = m_player->GetUsageData();
        return usage && usage->HasUsage(MissionSystem::kUsageMissionContact, by->GetMID());
    }
    std::string LogText() const { return ReadLogFile(m_logDir.Path()); }
    static std::string Text(const std::string& id) { return TextDirectory::Get()->LookupText(id); }
    static UIDialog* Dialog() { return UISystem::Get()->GetScreen<UIDialog>(); }

    // Declared before the world and so destroyed after it: the folder of the open log is still
    // there while the world is taken down.
    TempDir m_logDir;
    PersonHudWorld m_world{Scene::KindNone};
    Person* m_player = nullptr;
};
}

// The bounty's target is already gone, so the first update with a player must solve it. One
// without a player must leave even that alone.
TEST_F(MissionFlow, WithoutAPlayerPersonTheTickDoesNothingAtAll)
{
    Mission* bounty = Make(MissionType_Bounty, 0);
    bounty->SetTargetPersonMID(kGoneMID);
    bounty->SetDisplayMissionSummary(false);
    Assign(bounty);
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    Sys()->Tick();
    EXPECT_EQ(MissionStage_AssignedUnderway, bounty->GetStage());
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
    // No game time passes between the two updates. That this one works shows that the idle update
    // did not use up the three seconds between updates.
    Sys()->Tick();
    EXPECT_EQ(MissionStage_SolvedAwaitingReward, bounty->GetStage());
}

// Follows a mission through the stage table, one step for each update: solved, paid, removed. None
// of the steps is skipped, even when all its conditions are met.
TEST_F(MissionFlow, ASolvedBountyIsPaidOnTheNextUpdateAndRemovedOnTheOneAfter)
{
    Mission* bounty = Make(MissionType_Bounty, 0);
    bounty->SetTitle("Bounty Hunt Vask");
    bounty->SetTargetPersonMID(kGoneMID);
    bounty->SetTargetPerson(kGoneMID, "Vask");
    bounty->SetCredits(1500);
    bounty->SetRankPoints(3);
    bounty->SetDisplayMissionSummary(false);
    Assign(bounty);
    // The id is kept because the mission is deleted at the end of the test and can then be asked
    // for by number only.
    const int id = bounty->GetMissionId();
    const PossessionData* purse = m_player->GetPossessionData();
    const int credits = purse->GetCredits();

    Sys()->Tick();
    ASSERT_EQ(MissionStage_SolvedAwaitingReward, bounty->GetStage());
    EXPECT_TRUE(m_player->GetMissionData()->HasSolvedMission("Bounty Hunt Vask"));
    // Every three seconds at most.
    Later(2.0f);
    // Two seconds after the last update this one does nothing: neither the stage nor the purse
    // moves.
    Sys()->Tick();
    EXPECT_EQ(MissionStage_SolvedAwaitingReward, bounty->GetStage());
    EXPECT_EQ(credits, purse->GetCredits());
    // Brings the wait to exactly three seconds, which is enough. The limit itself already lets the
    // update through.
    Later(1.0f);
    Sys()->Tick();
    EXPECT_EQ(MissionStage_SolvedReturnToBase, bounty->GetStage());
    EXPECT_EQ(credits + 1500, purse->GetCredits());
    EXPECT_EQ(3, m_player->GetRankData()->GetRankPoints());
    // Without a summary screen the hint tells of the reward.
    UIHint* hint = m_world.GetScreen<UIHint>();
    ASSERT_TRUE(hint->IsActive());
    // The expected text is put together from the same entry and variables as the game's, so the
    // check does not depend on the wording of the text file.
    std::string title = Text("MISSION_COMPLETED");
    TextDirectory::InsertVar(title, "$MISSION$", Sys()->GetMissionTitle(bounty));
    EXPECT_EQ(title, UISystem::FindWindow("Hint/Text")->getText().c_str());
    std::string reward = Text("MISSION_REWARD_BRIEF");
    TextDirectory::InsertVar(reward, "$RANK$", 3);
    TextDirectory::InsertVar(reward, "$CRED$", 1500);
    EXPECT_EQ(reward, UISystem::FindWindow("Hint/AdditionalText")->getText().c_str());

    Later(3.0f);
    Sys()->Tick();
    // The mission is deleted by now and the pointer to it must not be used any more. It has to be
    // gone from the system and from the player's list alike.
    EXPECT_EQ(nullptr, Sys()->GetMission(id, true));
    EXPECT_TRUE(m_player->GetMissionData()->GetMissions().empty());
    const std::string log = LogText();
    EXPECT_NE(std::string::npos,
              log.find("Bounty Hunt Vask (ID:" + std::to_string(id) + ") Assigned_Underway => Solved_AwaitingReward"));
    EXPECT_NE(std::string::npos, log.find("MissionSystem::GiveReward: " + m_player->GetName() +
                                          " for Bounty Hunt Vask, cred=1500+0 bonus,  rank points=3"));
    EXPECT_NE(std::string::npos, log.find("MissionSystem::RemoveMission: Bounty Hunt Vask (ID:" + std::to_string(id)));
}

// The reward of a mission whose saved credits are the most an int holds, with
// a badge's bonus on top, pays the most a purse holds.
TEST_F(MissionFlow, TheLargestRewardWithABonusPaysTheMostAPurseHolds)
{
    Mission* bounty = Make(MissionType_Bounty, 0);
    // The bonus comes on top of INT_MAX, so a plain int sum would overflow. The payment has to
    // stop at the largest value instead.
    bounty->SetCredits(INT_MAX);
    bounty->SetBadges({{0, BadgeMetal_Gold}});
    Assign(bounty, MissionStage_SolvedAwaitingReward);
    const int before = m_player->GetPossessionData()->GetCredits();
    // With a purse below zero the full reward would end short of INT_MAX, and the last check would
    // no longer speak for the limit.
    ASSERT_GE(before, 0);
    // Called directly and not through Tick, so neither the stage table nor the wait between
    // updates takes part.
    Sys()->GiveReward(m_player, bounty);
    EXPECT_EQ(INT_MAX, m_player->GetPossessionData()->GetCredits());
}

// A mission solved with its summary is graded and shown once: while the
// summary screen is open the update leaves it alone, and closing the screen
// moves the mission on to its reward.
TEST_F(MissionFlow, TheSummaryOfASolvedMissionIsGradedAndShownOnceUntilItIsClosed)
{
    Mission* bounty = Make(MissionType_Bounty, 0);
    bounty->SetTargetPersonMID(kGoneMID);
    bounty->SetTargetPerson(kGoneMID, "Vask");
    bounty->SetDisplayMissionSummary(true);
    Assign(bounty);
    UIMissionSummary* summary = m_world.GetScreen<UIMissionSummary>();
    Sys()->Tick();
    ASSERT_EQ(MissionStage_SolvedAwaitingSummary, bounty->GetStage());
    // Each round waits the full three seconds, so all four updates really run. It is the open
    // screen that holds the mission back and not the pace of the updates.
    for (int tick = 0; tick < 4; ++tick)
    {
        Later(3.0f);
        Sys()->Tick();
        EXPECT_EQ(MissionStage_SolvedAwaitingSummary, bounty->GetStage()) << "tick " << tick;
        EXPECT_TRUE(summary->IsActive()) << "tick " << tick;
    }
    EXPECT_EQ(summary->GetMissionId(), bounty->GetMissionId());
    // Five updates have seen the solved mission, counting the one that solved it, and the badges
    // were worked out in one of them.
    EXPECT_EQ(1, CountOccurrences(LogText(), "MissionSystem::CalculateMissionBadges: "));
    // Closing the screen changes the stage by itself; no update runs between this line and the
    // check.
    summary->SetActive(false, true);
    EXPECT_EQ(MissionStage_SolvedAwaitingReward, bounty->GetStage());
}

// Each row makes one or two offers and says whose contact must call. The best offer is chosen
// first and its time is looked at afterwards, so an offer that is held back does not make room for
// the next.
TEST_F(MissionFlow, TheContactOfTheFactionsBestOfferCallsThePlayer)
{
    const struct
    {
        // A second priority of 0 or less means that the second offer is not made at all, as in the
        // last row.
        int firstPriority, secondPriority;
        float secondsLeft;  // of the first; -1: no expiry
        int firstType;
        int called;  // 0 nobody, 1 the first's contact, 2 the second's
        const char* what;
    } rows[] = {
        {5, 5, -1.0f, MissionType_Invasion, 1, "equal priorities: the smaller id"},
        {5, 6, -1.0f, MissionType_Invasion, 2, "the higher priority"},
        {9, 1, 40.0f, MissionType_Invasion, 0, "forty seconds left: the best is not offered yet"},
        {9, 1, 50.0f, MissionType_Invasion, 1, "fifty seconds left"},
        {11, 0, -1.0f, MissionType_AlienPlanetInvasion, 0, "an alien planet invasion is never offered"},
    };
    for (const auto& row : rows)
    {
        // The rows all run at game time 200. Without the reset the thirty seconds between two
        // calls would silence the rows after the first that called.
        Sys()->ResetState();
        Person* firstContact = Officer(2.0f);
        Person* secondContact = Officer(-2.0f);
        // The first offer is registered first and so has the smaller id, which decides the row of
        // equal priorities.
        Mission* first = Make(row.firstType, Faction_Ostravine, row.firstPriority);
        first->SetContact(firstContact->GetMID());
        // A negative value leaves the mission without an expiry. With 40 it runs out at 240, which
        // is too near for an offer, while 250 is far enough off.
        if (row.secondsLeft >= 0.0f)
            first->SetExpiry(GameNow() + row.secondsLeft);
        if (row.secondPriority > 0)
            Make(MissionType_Invasion, Faction_Ostravine, row.secondPriority)->SetContact(secondContact->GetMID());
        Sys()->Tick();
        // Both contacts are checked, so a row fails when the wrong one calls and also when both
        // do.
        EXPECT_EQ(row.called == 1, Called(firstContact)) << row.what;
        EXPECT_EQ(row.called == 2, Called(secondContact)) << row.what;
        m_player->GetUsageData()->RemoveUsage(MissionSystem::kUsageMissionContact, firstContact->GetMID());
        m_player->GetUsageData()->RemoveUsage(MissionSystem::kUsageMissionContact, secondContact->GetMID());
    }
}

// Two things hold a call back here: the time since the last one and a mission of the player's own
// faction in his hands.
TEST_F(MissionFlow, ContactsCallAtMostEveryThirtySecondsAndNotWhileThePlayerHoldsAMission)
{
    Person* contact = Officer(2.0f);
    Mission* offer = Make(MissionType_Invasion, Faction_Ostravine, 5);
    offer->SetContact(contact->GetMID());
    Sys()->Tick();
    ASSERT_TRUE(Called(contact));
    // The old call is taken away so that finding one later proves a new call. The same is done
    // again further down.
    m_player->GetUsageData()->RemoveUsage(MissionSystem::kUsageMissionContact, contact->GetMID());
    Later(29.0f);
    Sys()->Tick();
    EXPECT_FALSE(Called(contact)) << "29 s after the last call";
    // Makes 30.5 seconds since the call, just past the limit, after 29 were too few.
    Later(1.5f);
    Sys()->Tick();
    EXPECT_TRUE(Called(contact)) << "30 s after";
    m_player->GetUsageData()->RemoveUsage(MissionSystem::kUsageMissionContact, contact->GetMID());
    // A mission of his own faction in hand: nobody calls.
    Assign(Make(MissionType_Invasion, Faction_Ostravine));
    // More than thirty seconds have passed again, so the time would allow a call and it is the
    // mission in hand that prevents it.
    Later(31.0f);
    Sys()->Tick();
    EXPECT_FALSE(Called(contact));
}

// Only a lesson step waiting for the player holds a call back: a holo
// challenge of the trainer under way on the station does not.
TEST(MissionFlowOnStation, AContactCallsWhileAHoloChallengeOfTheTrainingRuns)
{
    // This test needs a station, so it builds its own world instead of using the fixture, and has
    // to load the kinds of use, set the clock and clean up for itself.
    PersonHudWorld world{Scene::KindStation};
    Person* player = world.AddPlayer(Faction_Ostravine);
    UsageDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/usage.xml", "usage"));
    TimeSystem::Get()->SetGameTime(200.0f);
    MissionSystem* missions = MissionSystem::Get();
    Person* contact = world.Add(Faction_Ostravine, Ogre::Vector3(2.0f, 0.0f, 3.0f));
    auto offer = std::make_unique<Mission>(MissionType_Invasion, Faction_Ostravine);
    offer->SetPriority(5);
    offer->SetContact(contact->GetMID());
    // Ownership goes to the system here, and offer is empty from this line on.
    missions->RegisterMission(std::move(offer));
    const auto called = [&] {
        return player->GetUsageData()->HasUsage(MissionSystem::kUsageMissionContact, contact->GetMID());
    };
    TutorialSystem* tutorial = TutorialSystem::Get();
    tutorial->SetActiveHoloChallenge(HoloChallenge_Race);
    missions->Tick();
    EXPECT_TRUE(called()) << "the trainer's race is under way";
    // Ends the challenge and empties the mission system before the world goes, so the next test
    // finds neither a race nor an offer.
    tutorial->SetActiveHoloChallenge(HoloChallenge_None);
    missions->DeleteAllMissions();
    missions->ResetState();
}

// Both ways to lose a mission take the same path: it is removed, and a dialog tells the player
// why. Its button stays locked for a second so that a click meant for something else does not
// close it unread.
TEST_F(MissionFlow, AFailedMissionAndADeadContactAreToldInADialogThatHoldsItsButtonASecond)
{
    const struct
    {
        int type;
        int stage;
        const char* text;
    } rows[] = {
        {MissionType_Bounty, MissionStage_Failed, "MISSION_FAILED"},
        {MissionType_Invasion, MissionStage_AssignedReportToContact, "MISSION_CONTACT_DIED"},
    };
    for (const auto& row : rows)
    {
        Mission* mission = Make(row.type, Faction_Ostravine);
        mission->SetTargetPlanet(0, "Kesh");
        // In the second row this missing contact is the cause of the loss. In the first it is the
        // failed stage that ends the mission.
        mission->SetContact(kGoneMID);
        Assign(mission, row.stage);
        const int id = mission->GetMissionId();
        // The text needs the mission's title and is built before the update, which deletes the
        // mission.
        std::string text = Text(row.text);
        TextDirectory::InsertVar(text, "$MISSION$", Sys()->GetMissionTitle(mission));
        // Lets each row's update run although the row before has just had one.
        Later(3.0f);
        Sys()->Tick();
        EXPECT_EQ(nullptr, Sys()->GetMission(id, true)) << row.text;
        ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Dialog)) << row.text;
        EXPECT_EQ(text, UISystem::FindWindow("Dialog/OK")->getText().c_str());
        m_world.UI().Step(0.5f);
        EXPECT_TRUE(UISystem::FindWindow("Dialog/OK/OKButton")->isDisabled()) << row.text;
        // Half a second and six tenths make 1.1 seconds, just past the end of the lock.
        m_world.UI().Step(0.6f);
        EXPECT_FALSE(UISystem::FindWindow("Dialog/OK/OKButton")->isDisabled()) << row.text;
        // Closes the dialog, so the next row's dialog is its own and not the one still open.
        Dialog()->HandleConfirm();
    }
}

// The time left after an assignment depends on the kind of mission and on where the contact
// stands. Reporting to him then starts a new and longer time.
TEST_F(MissionFlow, AssigningAndReportingSetTheTimeLeft)
{
    Person* contact = Officer(2.0f);
    Mission* bounty = Make(MissionType_Bounty, 0);
    bounty->SetExpiry(GameNow() + 1500.0f);
    // The value is kept and compared as it is, since no arithmetic may have touched it.
    const float bountyExpiry = bounty->GetExpiry();
    Sys()->AssignMission(bounty, contact, m_player, true);
    EXPECT_EQ(bountyExpiry, bounty->GetExpiry()) << "a bounty keeps its time";

    Mission* invasion = Make(MissionType_Invasion, Faction_Ostravine);
    invasion->SetExpiry(GameNow() + 360.0f);
    Sys()->AssignMission(invasion, contact, m_player, true);
    EXPECT_EQ(MissionStage_AssignedReportToContact, invasion->GetStage());
    // The clock stands at 200, so an expiry of 560 is cut to 500. The time is set anew and not
    // added to what was left.
    EXPECT_EQ(GameNow() + 300.0f, invasion->GetExpiry()) << "the contact stands here";
    EXPECT_TRUE(m_player->GetMissionData()->HasMission(invasion->GetMissionId()));
    EXPECT_EQ(contact->GetName(), invasion->GetContactName());

    Mission* away = Make(MissionType_Invasion, Faction_Ostravine);
    away->SetExpiry(GameNow() + 360.0f);
    Person* elsewhere = Officer(4.0f);
    // Takes the officer out of the scene but not out of the game, so he is a living contact who
    // stands somewhere else.
    elsewhere->RemoveFromScene();
    TakeFromScene(m_world.GetScene(), elsewhere);
    Sys()->AssignMission(away, elsewhere, m_player, true);
    EXPECT_EQ(GameNow() + 600.0f, away->GetExpiry()) << "the contact is elsewhere";

    // The ten seconds tell a new start from a sum: at 210 the expiry must be 1410, whatever was
    // left of the 300 seconds.
    Later(10.0f);
    Sys()->OnReportToContact(invasion, m_player, contact);
    EXPECT_EQ(MissionStage_AssignedUnderway, invasion->GetStage());
    EXPECT_EQ(GameNow() + 1200.0f, invasion->GetExpiry());
    EXPECT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_MissionBrief)) << "the briefing opens";
    EXPECT_EQ(invasion->GetMissionId(), m_world.GetScreen<UIMissionBrief>()->GetMissionId());
    // Closes the briefing that the report opened, so the rest of the test runs without it.
    UISystem::Get()->SetScreenActive(UIScreen_MissionBrief, false, false);

    Mission* aliens = Make(MissionType_AlienPlanetInvasion, Faction_Ostravine);
    aliens->SetExpiry(GameNow() + 600.0f);
    Sys()->AssignMission(aliens, contact, m_player, false);
    // The contact stands here, so an ordinary invasion would have been cut to 300 seconds.
    EXPECT_EQ(GameNow() + 600.0f, aliens->GetExpiry()) << "the aliens' invasion keeps its time";
    // Undoes the removal above, so the world is taken down with the officer back in its scene.
    PutInScene(m_world.GetScene(), elsewhere);
    elsewhere->AddToScene(&m_world.GetScene());
}

TEST_F(MissionFlow, TheMissionsItemsAreGivenOnAssignmentAndTakenBackWithTheMission)
{
    // The kits are made from their name in the item sheet, so the sheet has to be loaded before
    // the mission is assigned.
    ItemFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/item.xml", "items"));
    Person* contact = Officer(2.0f);
    Mission* survey = Make(MissionType_SurveyPlanet, Faction_Ostravine);
    survey->SetMissionItem("Beacon Kit", 2);
    Sys()->AssignMission(survey, contact, m_player, false);
    EXPECT_EQ(2, EquipmentSystem::Get()->CountItems(m_player, "Beacon Kit"));
    // Adds up the sizes of the stacks and not the slots. One stack of two kits and two single ones
    // both give 2.
    int tied = 0;
    for (const auto& [slot, item] : m_player->GetEquipmentData()->GetItems())
        if (item && item->GetAssociatedMission() == static_cast<uint32_t>(survey->GetMissionId()))
            tied += item->GetNumStacked();
    EXPECT_EQ(2, tied) << "both kits belong to the mission";
    // The items go with the mission, whose pointer is dead after this line. The count is therefore
    // asked for by the item's name.
    Sys()->RemoveMission(survey->GetMissionId());
    EXPECT_EQ(0, EquipmentSystem::Get()->CountItems(m_player, "Beacon Kit"));
}

// The reminder depends on the time spent in the stage and on a mark in the mission that it was
// sent. The test calls the sender directly, without an update.
TEST_F(MissionFlow, TheContactRemindsThePlayerOnceAStage)
{
    Person* contact = Officer(2.0f);
    Mission* invasion = Make(MissionType_Invasion, Faction_Ostravine);
    invasion->SetContact(contact->GetMID());
    Assign(invasion, MissionStage_AssignedReportToContact);
    std::string reminder = Text("MISSION_CONTACT_REMINDER");
    TextDirectory::InsertVar(reminder, "$MISSION$", Sys()->GetMissionTitle(invasion));
    UIMessage* messages = m_world.GetScreen<UIMessage>();
    // Compares the whole text with the mission's title in it, so messages about something else in
    // the queue do not count.
    const auto reminders = [&]() {
        int count = 0;
        for (const UIMessage::QueuedMessage& message : messages->GetQueue())
            count += message.text == ToCEGUIString(reminder) ? 1 : 0;
        return count;
    };
    messages->ClearQueue(true);
    // Holds the queue so that messages stay in it and can be counted instead of moving on to the
    // screen.
    messages->SetQueueHold(1000.0f);
    Later(100.0f);
    Sys()->SendContactReminder(invasion);
    EXPECT_EQ(0, reminders()) << "too early";
    // Makes 181 seconds since the stage was set, just past three minutes, after 100 were too few.
    Later(81.0f);
    Sys()->SendContactReminder(invasion);
    // Nothing has changed since the call before, so the mark alone must keep this one from adding
    // a second message.
    Sys()->SendContactReminder(invasion);
    EXPECT_EQ(1, reminders());
    EXPECT_TRUE(invasion->HasSentReminder());
    invasion->SetStage(MissionStage_AssignedUnderway);
    EXPECT_FALSE(invasion->HasSentReminder()) << "a new stage clears the reminder";
}

// Both missions are past their time at the same update. The one whose target the player stands at
// is kept, and the other is removed with a message.
TEST_F(MissionFlow, ATakenMissionRunsOutWithItsContactsWordUnlessThePlayerIsAtItsTarget)
{
    Person* contact = Officer(2.0f);
    UIMessage* messages = m_world.GetScreen<UIMessage>();
    messages->ClearQueue(true);
    messages->SetQueueHold(1000.0f);
    const auto said = [&](const std::string& title) {
        std::string expired = Text("MISSION_EXPIRED");
        TextDirectory::InsertVar(expired, "$MISSION$", title);
        int count = 0;
        for (const UIMessage::QueuedMessage& message : messages->GetQueue())
            count += message.text == ToCEGUIString(expired) ? 1 : 0;
        return count;
    };
    // Still to report, the player beside his contact: that is the target,
    // so the time does not run out on him.
    Mission* report = Make(MissionType_Invasion, Faction_Ostravine);
    report->SetContact(contact->GetMID());
    Assign(report, MissionStage_AssignedReportToContact);
    report->SetExpiry(GameNow() - 1.0f);
    // Under way, the player far from the planet it is aimed at.
    Mission* underway = Make(MissionType_Invasion, Faction_Ostravine);
    underway->SetContact(contact->GetMID());
    // The planet is not where the player is, which is what separates this mission from the one
    // above.
    underway->SetTargetPlanet(kGoneMID, "Kesh");
    Assign(underway);
    underway->SetExpiry(GameNow() - 1.0f);
    // Ids and titles are taken now because the update deletes one of the two missions, and its
    // pointer is not usable after that.
    const int reportId = report->GetMissionId();
    const int underwayId = underway->GetMissionId();
    const std::string reportTitle = Sys()->GetMissionTitle(report);
    const std::string underwayTitle = Sys()->GetMissionTitle(underway);
    // Puts more than the three seconds between updates behind the clock, so the next one is sure
    // to run.
    Later(5.0f);
    Sys()->Tick();
    EXPECT_NE(nullptr, Sys()->GetMission(reportId, true));
    EXPECT_EQ(nullptr, Sys()->GetMission(underwayId, true));
    EXPECT_NE(std::string::npos,
              LogText().find("(ID:" + std::to_string(underwayId) + ") Assigned_Underway => expired"));
    EXPECT_FALSE(m_player->GetMissionData()->HasMission(underwayId));
    EXPECT_EQ(1, said(underwayTitle)) << "the contact says it ran out";
    EXPECT_EQ(0, said(reportTitle));
}

// Here the reminder comes from the ordinary update for a mission under way. It belongs to the
// scene the player stands in and has no meaning once he has left it.
TEST_F(MissionFlow, TheCallToTheDropShipsComesOnceAfterThreeMinutesAndGoesWithTheScene)
{
    Person* contact = Officer(2.0f);
    Mission* invasion = Make(MissionType_Invasion, Faction_Ostravine);
    invasion->SetContact(contact->GetMID());
    Assign(invasion, MissionStage_AssignedUnderway);
    std::string call = Text("MISSION_ENTER_DROPSHIP_REMINDER");
    TextDirectory::InsertVar(call, "$MISSION$", Sys()->GetMissionTitle(invasion));
    UIMessage* messages = m_world.GetScreen<UIMessage>();
    // Gives one entry for each matching message, holding its scene mark. A comparison with a list
    // of one true therefore checks the number and the mark together.
    const auto calls = [&]() {
        std::vector<bool> sceneBound;
        for (const UIMessage::QueuedMessage& message : messages->GetQueue())
            if (message.text == ToCEGUIString(call))
                sceneBound.push_back(message.sceneBound);
        return sceneBound;
    };
    messages->ClearQueue(true);
    messages->SetQueueHold(1000.0f);
    Later(170.0f);
    Sys()->Tick();
    EXPECT_TRUE(calls().empty()) << "not yet";
    // Brings the time in the stage from 170 to 181 seconds, past the three minutes.
    Later(11.0f);
    Sys()->Tick();
    // Enough for another update to run, so a reminder that was sent at each of them would show up
    // twice.
    Later(3.5f);
    Sys()->Tick();
    EXPECT_EQ(calls(), std::vector<bool>{true}) << "once, and about the place he stands in";
    EXPECT_TRUE(invasion->HasSentReminder());
    messages->RemoveSceneBoundMessages();
    EXPECT_TRUE(calls().empty()) << "leaving the scene drops it";
}

TEST_F(MissionFlow, TakingTheMissionDropsItsReminderButNotTheMessageOnScreen)
{
    Person* contact = Officer(2.0f);
    Mission* invasion = Make(MissionType_Invasion, Faction_Ostravine);
    std::string reminder = Text("MISSION_CONTACT_REMINDER");
    TextDirectory::InsertVar(reminder, "$MISSION$", Sys()->GetMissionTitle(invasion));
    UIMessage* messages = m_world.GetScreen<UIMessage>();
    // Starts from an empty queue, so the first message added goes to the screen and the second is
    // the one that waits.
    messages->ClearQueue(true);
    messages->AddMessage(contact, "Welcome aboard, pilot.", "", 5, false);
    ASSERT_TRUE(messages->IsShowingMessage());
    messages->AddMessage(contact, ToCEGUIString(reminder), "", 6, false);
    ASSERT_EQ(messages->GetQueue().size(), 1u);

    // The mission was not assigned until now. Taking it answers the reminder, so the waiting
    // message goes while the one being read is left alone.
    Sys()->AssignMission(invasion, contact, m_player, false);
    EXPECT_TRUE(messages->GetQueue().empty()) << "the reminder is no longer news";
    EXPECT_TRUE(messages->IsShowingMessage()) << "the welcome is still read";
}

// A survey whose contact is gone may be handed to another cartographer, while an invasion nobody
// has taken stays with the contact it has, even a missing one.
TEST_F(MissionFlow, AStoryMissionGetsAnotherCartographerButAnUnassignedInvasionKeepsItsContact)
{
    // The station of the faction with its cartographer.
    Person* cartographer = Officer(2.0f);
    // The station lives on the stack and the universe is given its address, so it has to be taken
    // out again before the test ends.
    Station station;
    station.SetName("Hold");
    station.SetFaction(Faction_Ostravine);
    station.SetCartographer(cartographer->GetMID());
    // One person holds both offices, so there is a single candidate. That is what leaves nobody
    // for the second attempt below.
    station.SetMissionOfficer(cartographer->GetMID());
    UniverseSystem::Get()->AddDynamicStation(&station);

    Mission* invasion = Make(MissionType_Invasion, Faction_Ostravine);
    invasion->SetContact(kGoneMID);
    EXPECT_FALSE(Sys()->ReassignMissionContact(invasion));
    // The refusal must also leave the contact as it was, although a mission officer of the faction
    // is at hand.
    EXPECT_EQ(kGoneMID, invasion->GetContact());

    Mission* survey = Make(MissionType_SurveyPlanet, Faction_Ostravine);
    survey->SetContact(kGoneMID);
    EXPECT_TRUE(Sys()->ReassignMissionContact(survey));
    EXPECT_EQ(cartographer->GetMID(), survey->GetContact());
    EXPECT_EQ(cartographer->GetName(), survey->GetContactName());
    // Nobody else to take it over.
    EXPECT_FALSE(Sys()->ReassignMissionContact(survey));
    EXPECT_NE(std::string::npos,
              LogText().find("MissionSystem::ReassignMissionContact failed for " + survey->GetTitle()));
    UniverseSystem::Get()->RemoveDynamicStation(&station);
}

// Two ways of thinning out the missions: by owner when a game starts, and by enemy when two
// factions make peace.
TEST_F(MissionFlow, ANewGameKeepsItsFactionsMissionsAndPeaceEndsTheMissionsAgainstTheOtherSide)
{
    Mission* invasion = Make(MissionType_Invasion, Faction_Ostravine);
    invasion->SetTargetPlanetMID(900);
    invasion->SetTargetFaction(Faction_Zid);
    Mission* battle = Make(MissionType_SpaceBattle, Faction_Ostravine);
    // The battle is over the planet 902 the station 901 orbits: the goals
    // are kept by planet.
    battle->SetTargetShipMID(901);
    battle->SetTargetPlanetMID(902);
    battle->SetTargetFaction(Faction_Pirate);
    // Just the id is kept, because this mission is deleted by the call below.
    const int foreign = Make(MissionType_Invasion, Faction_Zid)->GetMissionId();
    Sys()->KeepOnlyFactionMissions(Faction_Ostravine);
    EXPECT_EQ(nullptr, Sys()->GetMission(foreign, true));
    EXPECT_EQ(2u, Sys()->GetMissions().size());
    const FactionGoalList* goals = StrategySystem::Get()->GetFactionGoalList(Faction_Ostravine);
    ASSERT_TRUE(goals);
    // The goals are filled from the missions that were kept: the invasion gives its planet to one
    // list, the space battle its planet to the other. The station 901 appears in neither.
    EXPECT_EQ(std::deque<MID>{900}, goals->GetPlanetBattleTargets());
    EXPECT_EQ(std::deque<MID>{902}, goals->GetSpaceBattleTargets());

    const int invasionId = invasion->GetMissionId();
    // The alliance removes the invasion straight away, without an update of the mission system in
    // between.
    FactionSystem::Get()->AddAlliance(Faction_Zid, Faction_Ostravine);
    EXPECT_EQ(nullptr, Sys()->GetMission(invasionId, true)) << "peace with the Zid";
    // The battle is aimed at the pirates, who have no part in this peace, so the same object must
    // still be registered.
    EXPECT_EQ(battle, Sys()->GetMission(battle->GetMissionId(), true)) << "the pirates are still at war";
}
