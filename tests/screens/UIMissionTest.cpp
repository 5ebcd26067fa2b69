// The mission log on the game's layouts and factions: the refusal without
// missions, an opening that waits for the galaxy map to close, the reward
// frames and rank meters, the time left, and the log opening by itself for
// missions the player has not looked at, once a debriefing on screen is read.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <memory>
#include <string>

#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "screens/UIGalaxyView.h"
#include "screens/UIMission.h"
#include "screens/UIMissionSummary.h"
#include "screens/UITextMessage.h"
#include "support/PersonHudWorld.h"
#include "support/TestSystems.h"
#include "ui/UISystem.h"

namespace
{
class MissionLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSystems::FinishStartUp();
        m_player = m_world.AddPlayer(Faction_Ostravine);
        CEGUI::System::getSingleton().getDefaultGUIContext().setMouseClickEventGenerationEnabled(false);
    }
    void TearDown() override
    {
        if (Screen()->IsActive())
            Screen()->SetActive(false, false);
        MissionSystem::Get()->DeleteAllMissions();
        MissionSystem::Get()->ResetState();
    }
    static UIMission* Screen() { return UISystem::Get()->GetScreen<UIMission>(); }
    // A mission held by the player, looked at already unless told.
    Mission* Give(const std::string& title, int credits, int rankPoints, bool viewed = true)
    {
        // A bounty's title names its target.
        auto made = std::make_unique<Mission>(MissionType_Bounty, Faction_Ostravine);
        made->SetTargetPerson(0, title);
        made->SetCredits(credits);
        made->SetRankPoints(rankPoints);
        made->SetExpiry(-1.0f);
        made->SetViewedByPlayer(viewed);
        Mission* mission = MissionSystem::Get()->RegisterMission(std::move(made));
        mission->SetAssignedTo(m_player->GetMID());
        mission->SetStage(MissionStage_AssignedUnderway);
        m_player->GetMissionData()->AddMission(mission);
        return mission;
    }
    void Open() { UISystem::Get()->SetScreenActive(UIScreen_Mission, true, true); }
    void Frames(int count) { m_world.Frames(count, 0.05f); }
    static std::string Text(const std::string& path) { return UISystem::FindWindow(path)->getText().c_str(); }
    static bool Shown(const std::string& path) { return UISystem::FindWindow(path)->isVisible(); }
    // The target named in the title of the selected mission.
    static std::string Selected()
    {
        auto* list = static_cast<CEGUI::Listbox*>(UISystem::FindWindow("Mission/List/Listbox"));
        const CEGUI::ListboxItem* item = list->getFirstSelectedItem();
        const Mission* mission =
            item ? MissionSystem::Get()->GetMission(static_cast<int>(item->getID()), true) : nullptr;
        if (!mission)
            return "";
        std::string title = TextDirectory::Get()->LookupText("BOUNTY_MISSION_TITLE");
        TextDirectory::InsertVar(title, "$TARGET$", mission->GetTargetPersonName());
        EXPECT_EQ(title, item->getText().c_str()) << "the list shows the title";
        return mission->GetTargetPersonName();
    }
    static void Click(const std::string& path)
    {
        const CEGUI::Rectf area = UISystem::FindWindow(path)->getUnclippedOuterRect().get();
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        context.injectMousePosition(area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2);
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
    }

    PersonHudWorld m_world{Scene::KindStation};
    Person* m_player = nullptr;
};
}

TEST_F(MissionLog, WithoutMissionsThePlayerIsToldSoForThreeSecondsAndTheLogStaysClosed)
{
    Open();
    EXPECT_FALSE(Screen()->IsActive());
    UITextMessage* message = m_world.GetScreen<UITextMessage>();
    EXPECT_TRUE(message->IsActive());
    EXPECT_EQ(message->GetText(), TextDirectory::Get()->LookupText("NO_MISSIONS"));
    Frames(58);
    EXPECT_TRUE(message->IsActive()) << "2.9 s";
    EXPECT_FLOAT_EQ(UISystem::FindWindow("TextMessage/Text")->getAlpha(), 1.0f) << "2.9 s";
    Frames(4);
    EXPECT_LT(UISystem::FindWindow("TextMessage/Text")->getAlpha(), 1.0f) << "3.1 s: fading out";
}

// Asked while the galaxy map's scene is still being torn down, the log opens
// in the first frame after the map is gone, on its first mission.
TEST_F(MissionLog, OpeningWhileTheGalaxyMapClosesWaitsForTheMapToGo)
{
    Give("Clear the belt", 500, 0);
    GalaxyView3D& map = m_world.GetScreen<UIGalaxyView>()->GetGalaxyView3D();
    map.RequestDestroy();
    Open();
    Frames(3);
    EXPECT_FALSE(Screen()->IsActive()) << "the map is still closing";
    map.DestroyScene();
    Frames(1);
    EXPECT_TRUE(Screen()->IsActive());
    EXPECT_EQ(Selected(), "Clear the belt");
}

// Re-opened, the log shows the mission selected when it closed; a click on
// OK closes it.
TEST_F(MissionLog, ReopeningShowsTheMissionLastSelected)
{
    Give("First", 100, 0);
    Mission* second = Give("Second", 200, 0);
    Open();
    Frames(2);
    EXPECT_EQ(Selected(), "First");
    Screen()->SelectMission(second->GetMissionId());
    EXPECT_EQ(Text("Mission/CredReward/Credits/Text"), "200 credits");
    Click("Mission/OKButton");
    EXPECT_FALSE(Screen()->IsActive());
    Frames(12);
    Open();
    Frames(2);
    EXPECT_EQ(Selected(), "Second");
    // A mission that is gone: the first one again.
    Screen()->SetActive(false, true);
    MissionSystem::Get()->RemoveMission(second->GetMissionId());
    Open();
    EXPECT_EQ(Selected(), "First");
}

// The contact line names the contact's post; a contact without one (the
// player himself, when the developer console hands a mission over) is named
// by his name.
TEST_F(MissionLog, TheContactLineNamesTheContactsPostOrElseTheContact)
{
    Person* officer = m_world.Add(Faction_Ostravine, Ogre::Vector3(3, 0, 0));
    officer->SetOccupation(Occupation_BountyOfficer);
    m_player->SetName("Ilsa Marrow");
    Mission* hunt = Give("Vask Morrow", 500, 0);
    hunt->SetContact(officer->GetMID());
    Mission* handed = Give("Sallow Dray", 700, 0);
    handed->SetContact(m_player->GetMID());
    Open();
    Frames(2);
    EXPECT_EQ(Text("Mission/Details/Contact/Text").rfind("Contact: Bounty officer in ", 0), 0u)
        << Text("Mission/Details/Contact/Text");
    Screen()->SelectMission(handed->GetMissionId());
    EXPECT_EQ(Text("Mission/Details/Contact/Text").rfind("Contact: Ilsa Marrow in ", 0), 0u)
        << Text("Mission/Details/Contact/Text");
}

TEST_F(MissionLog, TheRewardShowsRankPointsWithTheMetersOrCreditsOnly)
{
    const struct
    {
        int rank;
        int credits;
        int rankPoints;
        bool rankFrame;
        bool creditFrame;
        const char* what;
    } rows[] = {
        {3, 1200, 2, true, false, "rank points with credits"},
        {3, 1200, 0, false, true, "credits only"},
        {8, 1200, 5, false, true, "the highest rank takes no points: credits"},
        {8, 0, 5, false, false, "the highest rank without credits: nothing"},
        {3, 0, 0, false, false, "no reward"},
    };
    for (const auto& row : rows)
    {
        m_player->GetRankData()->SetRank(row.rank);
        Mission* mission = Give(row.what, row.credits, row.rankPoints);
        Open();
        Screen()->SelectMission(mission->GetMissionId());
        EXPECT_EQ(Shown("Mission/RankReward/Frame"), row.rankFrame) << row.what;
        EXPECT_EQ(Shown("Mission/CredReward/Frame"), row.creditFrame) << row.what;
        if (row.rankFrame)
        {
            EXPECT_EQ(Text("Mission/RankReward/CurRank"), "Rank 3");
            EXPECT_EQ(Text("Mission/RankReward/NextRank"), "Rank 4");
            EXPECT_EQ(Text("Mission/RankReward/RankPoints"), "+2 rank points");
            EXPECT_EQ(Text("Mission/RankReward/Credits"), "1200 credits");
        }
        Screen()->SetActive(false, false);
        m_player->GetMissionData()->RemoveMission(mission->GetMissionId());
    }
}

// A reward that reaches past the next rank fills the gain meter up to the
// right end of the rank meter and no further; the meter shows what the
// player has now.
TEST_F(MissionLog, ARewardCrossingTheNextRankEndsAtTheMetersRightEnd)
{
    m_player->GetRankData()->SetRank(2);
    Give("Big reward", 0, 100000);
    Open();
    const CEGUI::URect gain = UISystem::FindWindow("Mission/RankReward/NextRankMeterBar")->getArea();
    const CEGUI::UDim now = UISystem::FindWindow("Mission/RankReward/CurRankMeterBar")->getWidth();
    // The layout's meter runs from 0.15 to 0.85 of its frame.
    EXPECT_FLOAT_EQ(gain.d_max.d_x.d_scale, 0.85f);
    EXPECT_FLOAT_EQ(gain.d_min.d_x.d_scale, 0.15f + now.d_scale);
    EXPECT_FLOAT_EQ(now.d_scale, 0.0f) << "no points yet";
}

TEST_F(MissionLog, TheTimeLeftCountsDownToZeroOrReadsUnlimited)
{
    Mission* timed = Give("Timed", 100, 0);
    timed->SetExpiry(TimeSystem::Get()->GetGameTime() + 3725.5f);
    Give("Open-ended", 100, 0);
    Open();
    Frames(1);
    EXPECT_EQ(Text("Mission/Details/Time/Text"), "1:02:05");
    m_world.Frames(1, 3725.0f);
    EXPECT_EQ(Text("Mission/Details/Time/Text"), "0:00:00") << "expired: never below zero";
    Screen()->SelectMission(timed->GetMissionId() + 1);
    Frames(1);
    EXPECT_EQ(Text("Mission/Details/Time/Text"), TextDirectory::Get()->LookupText("MISSION_UNLIMITED_TIME"));
}

// Two missions arrive unseen: the log opens by itself, both count as seen
// within the frame and it ends on the last.
TEST_F(MissionLog, UnseenMissionsOpenTheLogAndAreAllSeenInOneFrame)
{
    Mission* seen = Give("Old", 100, 0);
    Mission* first = Give("New one", 100, 0, false);
    Mission* second = Give("New two", 100, 0, false);
    Frames(1);
    EXPECT_TRUE(Screen()->IsActive());
    EXPECT_TRUE(first->IsViewedByPlayer());
    EXPECT_TRUE(second->IsViewedByPlayer());
    EXPECT_TRUE(seen->IsViewedByPlayer());
    EXPECT_EQ(Selected(), "New two");
    // Closed, it stays closed: nothing is unseen.
    Screen()->SetActive(false, true);
    Frames(2);
    EXPECT_FALSE(Screen()->IsActive());
}

// A debriefing on screen when an unseen mission arrives stays until the player
// closes it, its mission still awaiting him; then the log opens on the new one.
TEST_F(MissionLog, AnUnseenMissionWaitsForTheDebriefingOnScreenToBeClosed)
{
    Mission* solved = Give("Done", 100, 0);
    solved->SetStage(MissionStage_SolvedAwaitingSummary);
    UIMissionSummary* summary = m_world.GetScreen<UIMissionSummary>();
    summary->SetActive(true, true);
    summary->ShowMission(solved);
    Mission* fresh = Give("New one", 100, 0, false);
    Frames(100);
    EXPECT_TRUE(summary->IsActive()) << "5 s unread";
    EXPECT_FALSE(Screen()->IsActive());
    EXPECT_FALSE(fresh->IsViewedByPlayer());
    EXPECT_EQ(solved->GetStage(), MissionStage_SolvedAwaitingSummary) << "no reward before the debriefing is read";
    summary->SetActive(false, true);
    EXPECT_EQ(solved->GetStage(), MissionStage_SolvedAwaitingReward);
    Frames(1);
    EXPECT_TRUE(Screen()->IsActive());
    EXPECT_TRUE(fresh->IsViewedByPlayer());
    EXPECT_EQ(Selected(), "New one");
}
