// The bounty list in the game's window (under Xvfb) on its layout, clicked
// through the X server: a band's power from its ships' ranks and what it
// pays, paging that wraps round, the warnings against bands stronger than
// the player's ship, and accepting a band, which reuses the bounty mission
// already made on its leader.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "fleets/PirateBand.h"
#include "fleets/PirateSystem.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "missions/RankSystem.h"
#include "missions/RankEntry.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "screens/UIBountyList.h"
#include "screens/UIDialog.h"
#include "screens/UITextMessage.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/FlightWindow.h"
#include "support/InputTestDevices.h"
#include "ui/SceneImage.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr float kBountyFrame = 0.05f;

class BountyBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (PirateSystem::Get()->GetDescs().empty())
            PirateSystem::Get()->LoadPirateDirectory();
        PirateSystem::Get()->Reset();
        m_player = Seat(m_world.PlayersShip(), Faction_Ostravine, "Ilsa Marrow");
        m_world.PlayersShip()->SetPilotMID(0);
        IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), m_world.PlayersShip()->GetMID());
        m_player->GetRankData()->SetRank(3);
        m_player->GetRankData()->SetRankPoints(
            FactionSystem::Get()->GetFaction(Faction_Ostravine, false)->GetRankEntry(3)->m_requiredRankPoints);
        m_officer = Seat(MakeShip(1), Faction_Ostravine, "Bounty Officer");
        m_officer->SetOccupation(Occupation_BountyOfficer);
    }
    void TearDown() override
    {
        UISystem* ui = UISystem::Get();
        for (int screen : {UIScreen_BountyList, UIScreen_Dialog})
            if (ui->IsScreenActive(screen))
                ui->SetScreenActive(screen, false, false);
        ClearMissions();
        PirateSystem::Get()->Reset();
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        // A ship takes its passengers with it (the player goes with the
        // window's ship).
        for (Ship* ship : m_ships)
        {
            ship->RemoveFromScene();
            TakeFromScene(m_world.Scene(), ship);
            delete ship;
        }
    }

    static UIBountyList* Screen() { return UISystem::Get()->GetScreen<UIBountyList>(); }
    static std::string Text(const std::string& path) { return UISystem::FindWindow(path)->getText().c_str(); }
    static std::string Looked(const std::string& id) { return TextDirectory::Get()->LookupText(id); }

    // A pirate ship of a rank in the player's star system.
    Ship* MakeShip(int rank)
    {
        Ship* ship = ShipFactory::Get()->Instantiate("pirate raider");
        ship->SetUpgradeLevel(rank);
        SceneSystem::Get()->EnterScene(ship, &m_world.Scene(),
                                       Ogre::Vector3(200.0f * static_cast<float>(m_ships.size() + 1), 0.0f, -500.0f));
        m_ships.push_back(ship);
        return ship;
    }
    // A person aboard the ship, named, of the faction.
    Person* Seat(Ship* ship, int faction, const std::string& name)
    {
        const Person blank;
        auto* person = new Person(blank);
        person->SetTemplate(false);
        person->SetName(name);
        person->SetFaction(faction);
        SceneSystem::Get()->EnterMobile(ship, person);
        person->GetPossessionData()->SetShipMID(ship->GetMID());
        return person;
    }
    // A band of the directory's description: the leader's ship of a rank
    // and followers of theirs.
    Person* AddBand(const std::string& desc, int leaderRank, const std::vector<int>& followerRanks)
    {
        Ship* lead = MakeShip(leaderRank);
        Person* leader = Seat(lead, Faction_Pirate, desc);
        lead->SetPilotMID(leader->GetMID());
        std::vector<MID> ships{lead->GetMID()};
        for (int rank : followerRanks)
        {
            Ship* follower = MakeShip(rank);
            follower->SetPilotMID(Seat(follower, Faction_Pirate, desc + " crew")->GetMID());
            ships.push_back(follower->GetMID());
        }
        PirateSystem::Get()->AddBand(PirateBand(desc, leader->GetMID(), ships));
        return leader;
    }

    // A bounty mission on the leader, not yet given to anyone.
    static Mission* Hunt(const Person* leader)
    {
        auto made = std::make_unique<Mission>(MissionType_Bounty, Faction_Ostravine);
        made->SetTargetPerson(leader->GetMID(), leader->GetName());
        made->SetScanImage("ShipFighter.mesh", "", MobileType_Ship, Ogre::Vector3::ZERO, "", 0.0f);
        return MissionSystem::Get()->RegisterMission(std::move(made));
    }
    // The mission log that opens on an accepted bounty closes, and the
    // missions go.
    void ClearMissions() const
    {
        UISystem::Get()->SetScreenActive(UIScreen_Mission, false, false);
        Frames(1.0f);
        const std::vector<int> held = m_player->GetMissionData()->GetMissions();
        for (int id : held)
            MissionSystem::Get()->RemoveMission(id);
        MissionSystem::Get()->DeleteAllMissions();
    }

    // Frames of the UI and the input system, in play time.
    void Frames(float seconds) const
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kBountyFrame)
        {
            FlightWindow::Frame(kBountyFrame);
            UISystem::Get()->Update(kBountyFrame);
        }
    }
    // Opens the list for the officer as his talk does, and lets it slide in.
    void Open()
    {
        UISystem::Get()->SetScreenActive(UIScreen_BountyList, true, true);
        Screen()->SetBountyOfficer(m_officer->GetMID());
        Frames(0.6f);
    }
    // The left button pressed and let go over the window, as the X server
    // tells it to the game: the cursor stands on the window first.
    void Click(const std::string& path) const
    {
        CEGUI::Window* window = UISystem::FindWindow(path);
        ASSERT_TRUE(window) << path;
        const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
        const float x = area.left() + area.getWidth() / 2.0f;
        const float y = area.top() + area.getHeight() / 2.0f;
        CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(x, y);
        SendClick(static_cast<int>(x), static_cast<int>(y));
        Frames(2 * kBountyFrame);
    }
    // The leader's name on the page shown.
    static std::string Shown() { return Text("BountyList/Name/Text"); }
    static bool DialogOpen() { return UISystem::Get()->IsScreenActive(UIScreen_Dialog); }
    static std::string DialogText() { return Text("Dialog/OKCancel"); }

    FlightWindow m_world;
    Person* m_player = nullptr;
    Person* m_officer = nullptr;
    std::vector<Ship*> m_ships;
};
}

// Each row: the leader's ship rank, the followers' ranks, and the power and
// credits shown. A lone leader's band is as strong as his ship; twenty
// followers of rank 5 and a leader of rank 5 make 25.5, shown as 10.
TEST_F(BountyBoard, ABandsPowerIsItsLeadersRankAndAFifthOfEachFollowersAndPaysByIt)
{
    const struct
    {
        int leader;
        std::vector<int> followers;
        int power;
        int credits;
    } rows[] = {
        {5, std::vector<int>(20, 5), 10, 8250},
        {6, {5, 5, 5}, 9, 7500},
        {3, {}, 3, 3000},
        {0, {2}, 1, 1500},
    };
    const float fullWidth = UISystem::FindWindow("BountyList/Power/Meter")->getWidth().d_scale;
    for (const auto& row : rows)
    {
        AddBand("Vex Tallow", row.leader, row.followers);
        const PirateBand band = PirateSystem::Get()->GetActiveBands().front();
        EXPECT_EQ(UIBountyList::GetPiratePower(&band), row.power) << row.leader;
        Open();
        ASSERT_TRUE(Screen()->IsActive());
        EXPECT_EQ(Text("BountyList/Reward/Credits"), std::to_string(row.credits) + " credits");
        EXPECT_NEAR(UISystem::FindWindow("BountyList/Power/Meter")->getWidth().d_scale,
                    fullWidth * static_cast<float>(row.power) / 10.0f, 1e-4f);
        std::string followers = Looked("FOLLOWER_SHIP_DETAILS");
        TextDirectory::InsertVar(followers, "$NUM$", static_cast<int>(row.followers.size()));
        EXPECT_EQ(Text("BountyList/FollowerShips/Details"), followers);
        EXPECT_EQ(Screen()->GetLeadShipImage()->GetEntities().size(), 1u);
        EXPECT_EQ(Screen()->GetFollowerShipImage()->GetEntities().size(), 1u);
        Click("BountyList/CloseButton");
        EXPECT_FALSE(Screen()->IsActive());
        Frames(0.6f);
        PirateSystem::Get()->Reset();
    }
    // What the list shows of the last band: its leader, faction, crimes,
    // story, and the three rank points on the player's meter.
    EXPECT_EQ(Text("BountyList/Faction/Text"), Looked("Pirate"));
    EXPECT_EQ(Text("BountyList/Crimes/Text"),
              Looked("PIRATE_CRIME_FREIGHTER_RAIDS") + ", " + Looked("PIRATE_CRIME_STATION_ARSON"));
    EXPECT_EQ(Text("BountyList/Description/Text"), Looked("PIRATE_VEX_TALLOW_DESCRIPTION"));
    EXPECT_EQ(Text("BountyList/Reward/RankPoints"), "+3 rank points");
    EXPECT_EQ(Text("BountyList/Reward/CurRank"), "Rank 3");
    EXPECT_EQ(Text("BountyList/Reward/NextRank"), "Rank 4");
}

// Prev on the first band shows the last, Next on the last the first.
TEST_F(BountyBoard, PagingWrapsRoundTheActiveBands)
{
    AddBand("Vex Tallow", 3, {});
    AddBand("Marrow Quint", 4, {});
    AddBand("Sallow Dray", 2, {});
    Open();
    EXPECT_EQ(Shown(), "Vex Tallow");
    EXPECT_EQ(Text("BountyList/Buttons/BountyNumber"), "Bounty 1 of 3");
    const struct
    {
        const char* button;
        const char* shown;
        int number;
    } steps[] = {{"Prev", "Sallow Dray", 3},
                 {"Next", "Vex Tallow", 1},
                 {"Next", "Marrow Quint", 2},
                 {"Next", "Sallow Dray", 3},
                 {"Next", "Vex Tallow", 1}};
    for (const auto& step : steps)
    {
        Click(std::string("BountyList/Buttons/") + step.button);
        EXPECT_EQ(Shown(), step.shown) << step.button;
        EXPECT_EQ(Text("BountyList/Buttons/BountyNumber"), "Bounty " + std::to_string(step.number) + " of 3");
    }
}

// Without a band the list does not open and says so for 4 s.
TEST_F(BountyBoard, WithoutBandsTheListStaysShutAndSaysSo)
{
    Open();
    EXPECT_FALSE(Screen()->IsActive());
    UITextMessage* message = UISystem::Get()->GetScreen<UITextMessage>();
    EXPECT_TRUE(message->IsActive());
    EXPECT_EQ(message->GetText(), Looked("NO_BOUNTIES"));
}

// Against the player's ship of rank r: a band of power r + 1 is accepted at
// once, r + 2 warns that it is tough, r + 4 that it is very tough. Cancel
// keeps the list on the band, OK accepts it.
TEST_F(BountyBoard, BandsStrongerThanThePlayersShipAskFirst)
{
    const int rank = RankSystem::Get()->GetMobileRank(m_world.PlayersShip());
    ASSERT_GE(rank, 1);
    ASSERT_LE(rank + 4, 10);
    const struct
    {
        int power;
        const char* warning;
    } rows[] = {
        {rank + 1, nullptr}, {rank + 2, "DIALOG_TOUGH_PIRATE_WARNING"}, {rank + 4, "DIALOG_VERY_TOUGH_PIRATE_WARNING"}};
    for (const auto& row : rows)
    {
        Person* leader = AddBand("Marrow Quint", row.power, {});
        const Mission* hunt = Hunt(leader);
        Open();
        Click("BountyList/Buttons/Accept");
        const auto taken = [&] { return m_player->GetMissionData()->HasMission(hunt->GetMissionId()); };
        if (!row.warning)
        {
            EXPECT_FALSE(DialogOpen()) << row.power;
            EXPECT_FALSE(Screen()->IsActive());
            EXPECT_TRUE(taken()) << "accepted at once";
        }
        else
        {
            ASSERT_TRUE(DialogOpen()) << row.power;
            std::string text = Looked(row.warning);
            TextDirectory::InsertVar(text, "$NAME$", "Marrow Quint");
            EXPECT_EQ(DialogText(), text);
            EXPECT_FALSE(taken());
            Frames(1.1f);
            Click("Dialog/OKCancel/CancelButton");
            EXPECT_FALSE(DialogOpen());
            EXPECT_TRUE(Screen()->IsActive()) << "Cancel keeps the list";
            EXPECT_EQ(Shown(), "Marrow Quint");
            Click("BountyList/Buttons/Accept");
            Frames(1.1f);
            Click("Dialog/OKCancel/OKButton");
            EXPECT_FALSE(Screen()->IsActive()) << "OK accepts";
            EXPECT_TRUE(taken());
        }
        ClearMissions();
        PirateSystem::Get()->Reset();
    }
}

// A band whose leader is already hunted by a bounty mission: accepting
// assigns that mission to the player, with the officer as contact.
TEST_F(BountyBoard, AcceptingABandAlreadyHuntedReusesItsMission)
{
    Person* leader = AddBand("Sallow Dray", 1, {});
    const Mission* existing = Hunt(leader);
    const size_t missions = MissionSystem::Get()->GetMissions().size();
    Open();
    Click("BountyList/Buttons/Accept");
    EXPECT_FALSE(Screen()->IsActive());
    EXPECT_EQ(MissionSystem::Get()->GetMissions().size(), missions) << "no second mission";
    EXPECT_TRUE(m_player->GetMissionData()->HasMission(existing->GetMissionId()));
    EXPECT_EQ(existing->GetContact(), m_officer->GetMID());
    EXPECT_EQ(Screen()->GetBountyOfficer(), 0) << "forgotten on closing";
}
