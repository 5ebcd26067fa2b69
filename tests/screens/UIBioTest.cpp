// The biography on the game's layouts and factions: the rank, its meter and
// tooltip towards the next rank, the next rank's privilege, the medals and
// the credits; new rank points show at once while it is open.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>

#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionBadgeDirectory.h"
#include "missions/MissionData.h"
#include "missions/RankData.h"
#include "missions/RankSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "platform/xml/XmlDocument.h"
#include "render/CameraSystem.h"
#include "screens/UIBio.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"
#include "support/TestSystems.h"
#include "ui/UISystem.h"

namespace
{
class Biography : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSystems::FinishStartUp();
        m_player = m_world.AddPlayer();
        m_player->GetPossessionData()->AddCredits(320 - m_player->GetPossessionData()->GetCredits());
    }
    void Open()
    {
        UISystem::Get()->SetScreenActive(UIScreen_Bio, true, true);
        m_world.Frames(20, 0.05f);
    }
    void SetRank(int rank, int points)
    {
        m_player->GetRankData()->SetRank(rank);
        m_player->GetRankData()->SetRankPoints(points);
    }
    static std::string Text(const std::string& path) { return UISystem::FindWindow(path)->getText().c_str(); }
    static std::string Tooltip(const std::string& path) { return UISystem::FindWindow(path)->getTooltipText().c_str(); }
    static float BarWidth() { return UISystem::FindWindow("Bio/RankMeter/Bar")->getWidth().d_scale; }

    PersonHudWorld m_world{Scene::KindStation};
    Person* m_player = nullptr;
};
}

// Rank 3 of the player's faction asks 15 points, rank 4 30: with 22 the
// meter stands at 7 of 15.
TEST_F(Biography, TheRankMeterShowsThePointsTowardsTheNextRank)
{
    const int three = RankSystem::Get()->GetRequiredRankPoints(m_player, 3);
    const int four = RankSystem::Get()->GetRequiredRankPoints(m_player, 4);
    SetRank(3, three + (four - three) / 2);
    Open();
    const float full = BarWidth() / RankSystem::Get()->GetRankProgress(m_player, 0);
    EXPECT_EQ(Text("Bio/RankMeter/CurRank"), "3");
    EXPECT_EQ(Text("Bio/RankMeter/NextRank"), "4");
    const int percent = static_cast<int>(RankSystem::Get()->GetRankProgress(m_player, 0) * 100.0f + 0.5f);
    EXPECT_EQ(Text("Bio/RankMeter/PercentToNextRankText"), std::to_string(percent) + "%");
    EXPECT_EQ(Tooltip("Bio/RankMeter/Tooltip")
                  .find(std::to_string((four - three) / 2) + " of " + std::to_string(four - three) +
                        " rank points to rank 4"),
              0u);
    EXPECT_EQ(Text("Bio/Rank").rfind("Rank 3: ", 0), 0u);
    EXPECT_TRUE(UISystem::FindWindow("Bio/NextRankPrivilege")->isVisible());
    EXPECT_EQ(Text("Bio/NextRankPrivilege").rfind("Next rank: ", 0), 0u);
    EXPECT_EQ(Text("Bio/Credits"), "Credits: 320");

    // Points awarded while it is open show at once.
    RankSystem::Get()->AwardRankPoints(1, m_player);
    EXPECT_EQ(Tooltip("Bio/RankMeter/Tooltip").find(std::to_string((four - three) / 2 + 1) + " of "), 0u);
    EXPECT_GT(BarWidth(), 0.0f);
    EXPECT_LE(BarWidth(), full + 1e-4f);
}

// At the last rank the meter is full between ranks 7 and 8 and no next
// privilege is shown.
TEST_F(Biography, AtTheLastRankTheMeterIsFullAndNoPrivilegeIsOffered)
{
    SetRank(8, RankSystem::Get()->GetRequiredRankPoints(m_player, 8));
    Open();
    EXPECT_EQ(Text("Bio/RankMeter/CurRank"), "7");
    EXPECT_EQ(Text("Bio/RankMeter/NextRank"), "8");
    EXPECT_EQ(Text("Bio/RankMeter/PercentToNextRankText"), "100%");
    EXPECT_EQ(Tooltip("Bio/RankMeter/Tooltip"), "You hold the highest rank.");
    EXPECT_FALSE(UISystem::FindWindow("Bio/NextRankPrivilege")->isVisible());
}

// A rank the faction has no entry for is reported (by the rank lookup), and
// the texts stay.
TEST_F(Biography, ARankWithoutItsEntryIsReportedAndLeavesTheTexts)
{
    SetRank(2, RankSystem::Get()->GetRequiredRankPoints(m_player, 2));
    Open();
    const std::string rank = Text("Bio/Rank");
    m_player->GetRankData()->SetRank(12);
    const int before = m_world.NewAsserts();
    UISystem::Get()->GetScreen<UIBio>()->Refresh();
    EXPECT_GT(m_world.NewAsserts(), before);
    EXPECT_EQ(Text("Bio/Rank"), rank);
}

// While it is hidden new points leave its windows alone; opening shows them.
TEST_F(Biography, HiddenItKeepsItsTextsUntilItOpens)
{
    SetRank(2, RankSystem::Get()->GetRequiredRankPoints(m_player, 2));
    Open();
    UISystem::Get()->SetScreenActive(UIScreen_Bio, false, true);
    m_world.Frames(20, 0.05f);
    SetRank(5, RankSystem::Get()->GetRequiredRankPoints(m_player, 5));
    RankSystem::Get()->AwardRankPoints(1, m_player);
    EXPECT_EQ(Text("Bio/RankMeter/CurRank"), "2");
    Open();
    EXPECT_EQ(Text("Bio/RankMeter/CurRank"), "5");
}

// Flying his ship, the player's Bio shows his pilot: his name and faction,
// the rank and the credits, as on foot.
TEST_F(Biography, InFlightItShowsThePilotOfTheWatchedShip)
{
    m_player->SetName("Isolde Marrak");
    SetRank(3, RankSystem::Get()->GetRequiredRankPoints(m_player, 3));
    Ship shipTemplate;
    shipTemplate.SetTemplate(true);
    auto* ship = new Ship(shipTemplate);
    ship->SetTemplate(false);
    PutInScene(m_world.GetScene(), ship);
    ship->SetPilotMID(m_player->GetMID());
    ship->AddPassenger(m_player);
    m_player->SetParent(ship);
    CameraSystem::Get()->SetWatchedMID(ship->GetMID());

    Open();
    EXPECT_EQ(Text("Bio/Name"), "Isolde Marrak");
    EXPECT_EQ(Text("Bio/Faction"), "Ostravine");
    EXPECT_EQ(Text("Bio/RankMeter/CurRank"), "3");
    EXPECT_EQ(Text("Bio/Rank").rfind("Rank 3: ", 0), 0u);
    EXPECT_EQ(Text("Bio/Credits"), "Credits: 320");

    CameraSystem::Get()->SetWatchedMID(m_player->GetMID());
    m_player->SetParent(nullptr);
    ship->RemovePassenger(m_player);
    ship->SetPilotMID(0);
    TakeFromScene(m_world.GetScene(), ship);
    delete ship;
}

// Each grade counts the badge types earned in it, a badge of another faction
// too; the tooltip, in the UI's left-aligned tooltip window, lists the badges
// of the player's faction and of none, each with his three counts.
TEST_F(Biography, TheMedalsCountEachGradeAndTheTooltipListsTheBadgesOfHisFaction)
{
    xmlp::ParseError error;
    MissionBadgeDirectory::Get()->LoadXML(
        xmlp::ParseDocument("<mission_badge_list><mission_badge><name>Sharp</name><type>SharpShooter</type>"
                            "<icon>set:icon image:null_circle</icon><description>Sharp</description></mission_badge>"
                            "<mission_badge><name>Claws</name><type>ClawMaster</type><faction>Zozar Ovizo</faction>"
                            "<icon>set:icon image:null_circle</icon><description>Claws</description></mission_badge>"
                            "</mission_badge_list>",
                            error));
    const auto type = [](const std::string& name) {
        for (int i = 0; MissionNames::Badge[i][0] != '\0'; ++i)
            if (name == MissionNames::Badge[i])
                return i;
        return 0;
    };
    MissionData* missions = m_player->GetMissionData();
    missions->AddGoldBadge(type("SharpShooter"));
    missions->AddGoldBadge(type("SharpShooter"));
    missions->AddGoldBadge(type("ClawMaster"));
    missions->AddBronzeBadge(type("SharpShooter"));
    Open();
    EXPECT_EQ(Text("Bio/GoldMedal/NumberEarned"), "2");
    EXPECT_EQ(Text("Bio/SilverMedal/NumberEarned"), "0");
    EXPECT_EQ(Text("Bio/BronzeMedal/NumberEarned"), "1");

    CEGUI::Window* medals = UISystem::FindWindow("Bio/Medals/Tooltip");
    EXPECT_EQ(medals->getTooltip(), UISystem::Get()->GetLeftAlignedTooltip());
    const std::string tip = Tooltip("Bio/Medals/Tooltip");
    EXPECT_EQ(tip.rfind("[colour='FF000000'][font='FontSmall'][bottom-padding='5']Mission medals\n", 0), 0u);
    EXPECT_NE(tip.find("badge_gold'][colour='FF000000'] 2  "), std::string::npos);
    EXPECT_NE(tip.find("badge_silver'][colour='FF000000'] 0  "), std::string::npos);
    EXPECT_NE(tip.find("badge_bronze'][colour='FF000000'] 1    Sharp\n"), std::string::npos);
    EXPECT_EQ(tip.find("Claws"), std::string::npos) << "another faction's badge";
}
